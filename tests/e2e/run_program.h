#pragma once

// Runs the built assembler as a separate process, the way a user runs it.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Runs the program in `dir` with `args`; returns the exit status and fills `output` with
// what it wrote to standard output and `errors` with what it wrote to standard error.
inline int run_program(const std::string& program_path, const std::filesystem::path& dir,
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
    std::vector<char*> argv;
    std::string program = program_path;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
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

// The program under test, HDAS_PROGRAM.
inline int run_program(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       std::string& output, std::string& errors) {
  return run_program(HDAS_PROGRAM, dir, args, output, errors);
}

}  // namespace e2e
