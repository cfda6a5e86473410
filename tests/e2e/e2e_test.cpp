// Whole runs of the assembler on the fixtures under cases/. A fixture directory holds
// the input files, "args" (the command-line arguments, one per line) and expected/:
// "stdout", "status" and every file the run must leave besides the inputs, byte for byte.
// Files the run must not create are caught because the directory is compared whole.
// The bitmap and binary inputs of the #INCBIN cases are written by make_bitmaps.py.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> read_args(const fs::path& path) {
  std::vector<std::string> args;
  std::istringstream lines(read_file(path));
  for (std::string line; std::getline(lines, line);) args.push_back(line);
  return args;
}

std::map<std::string, std::string> directory_files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), dir).generic_string()] = read_file(entry.path());
    }
  }
  return files;
}

// Runs the program in `dir` with `args`; returns the exit status and fills `output`.
int run_program(const fs::path& dir, const std::vector<std::string>& args, std::string& output) {
  const fs::path stdout_path = dir.parent_path() / (dir.filename().string() + ".stdout");
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || chdir(dir.c_str()) != 0) _exit(125);
    std::vector<char*> argv;
    std::string program = HDAS_PROGRAM;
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
  fs::remove(stdout_path);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(HDAS_CASES)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class Fixture : public testing::TestWithParam<std::string> {};

TEST_P(Fixture, MatchesExpectedOutputs) {
  const fs::path source = fs::path(HDAS_CASES) / GetParam();
  const fs::path work =
      fs::temp_directory_path() / ("hd61700-e2e-" + std::to_string(getpid()) + "-" + GetParam());
  fs::remove_all(work);
  fs::create_directories(work);

  std::map<std::string, std::string> expected_files;
  for (const auto& [name, content] : directory_files(source)) {
    if (name == "args" || name.starts_with("expected/")) continue;
    const fs::path target = work / name;
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << content;
    expected_files[name] = content;
  }
  for (const auto& [name, content] : directory_files(source / "expected")) {
    if (name != "stdout" && name != "status") expected_files[name] = content;
  }

  std::string output;
  const int status = run_program(work, read_args(source / "args"), output);

  EXPECT_EQ(output, read_file(source / "expected" / "stdout"));
  EXPECT_EQ(status, std::stoi(read_file(source / "expected" / "status")));
  const auto actual_files = directory_files(work);
  for (const auto& [name, content] : expected_files) {
    const auto found = actual_files.find(name);
    if (found == actual_files.end()) {
      ADD_FAILURE() << "missing output file " << name;
    } else {
      EXPECT_EQ(found->second, content) << "in file " << name;
    }
  }
  for (const auto& [name, content] : actual_files) {
    EXPECT_TRUE(expected_files.count(name)) << "unexpected file " << name << ":\n" << content;
  }
  if (!HasFailure()) fs::remove_all(work);
}

std::string test_name(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Fixture, testing::ValuesIn(case_names()), test_name);

}  // namespace
