#pragma once

// Runs the assembler (or the disassembler) as a separate process, the way a user runs it:
// the program built here, or the one named by HDAS_E2E_PROGRAM started through
// HDAS_E2E_LAUNCHER (such as a Windows build of it under wine).

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "read_file.h"

namespace e2e {

// The program the tests run, and the command that starts it ("" to run it directly).
inline const std::string program_path = HDAS_PROGRAM;
inline const std::string launcher = HDAS_LAUNCHER;
// Whether it is a Windows program (a name ending in .exe).
inline constexpr bool windows_program = HDAS_WINDOWS_PROGRAM;

// The command that runs the program, quoted for a shell.
inline std::string shell_command() {
  const auto quoted = [](const std::string& word) { return "'" + word + "'"; };
  return launcher.empty() ? quoted(program_path) : quoted(launcher) + " " + quoted(program_path);
}

// The console text a program writes for `text`, a Linux program's console text: a
// Windows program writes its standard output and standard error in text mode, every LF
// as CR LF.
inline std::string console_text(const std::string& text) {
  if (!windows_program) return text;
  std::string converted;
  for (const char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

// Runs `program` in `dir` with `args`; returns the exit status and fills `output` with
// what it wrote to standard output and `errors` with what it wrote to standard error.
inline int run_program(const std::string& program, const std::filesystem::path& dir,
                       const std::vector<std::string>& args, std::string& output,
                       std::string& errors) {
  const std::filesystem::path stdout_path =
      dir.parent_path() / (dir.filename().string() + ".stdout");
  const std::filesystem::path stderr_path =
      dir.parent_path() / (dir.filename().string() + ".stderr");
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int error_fd = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || error_fd < 0 || dup2(fd, STDOUT_FILENO) < 0 ||
        dup2(error_fd, STDERR_FILENO) < 0 || chdir(dir.c_str()) != 0) {
      _exit(125);
    }
    std::vector<std::string> words;
    if (!launcher.empty()) words.push_back(launcher);
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(126);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  output = read_file(stdout_path);
  errors = read_file(stderr_path);
  std::filesystem::remove(stdout_path);
  std::filesystem::remove(stderr_path);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The program under test.
inline int run_program(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       std::string& output, std::string& errors) {
  return run_program(program_path, dir, args, output, errors);
}

}  // namespace e2e
