// Whole runs of the program with one failing call each, through a preloaded shim
// (fault_shim.cpp): the N-th allocation, the N-th write of an output file or the N-th
// rename, for every N up to the number of such calls in a clean run. Every run must end
// with a documented message and a non-zero status, never by a signal, and leave every
// output either as it was before or as the clean run writes it, and no other file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../e2e/read_file.h"
#include "bitmap_builder.h"

namespace {

namespace fs = std::filesystem;

using e2e::read_file;

struct Outcome {
  bool exited = false;  // false: ended by a signal
  int status = 0;
  std::string console;
};

// Runs the program in `dir` with the shim preloaded and `settings` ("NAME=VALUE") added to
// its environment.
Outcome run_program(const fs::path& dir, const std::vector<std::string>& args,
                    const std::vector<std::string>& settings) {
  const fs::path console = dir.parent_path() / (dir.filename().string() + ".console");
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || chdir(dir.c_str()) != 0) _exit(125);
    std::vector<std::string> environment = {std::string("LD_PRELOAD=") + HDAS_FAULT_SHIM};
    environment.insert(environment.end(), settings.begin(), settings.end());
    for (std::string& setting : environment) putenv(setting.data());
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    std::string program = HDAS_PROGRAM;
    argv.push_back(program.data());
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(126);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome outcome;
  outcome.exited = WIFEXITED(status);
  outcome.status = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  outcome.console = read_file(console);
  fs::remove(console);
  return outcome;
}

using Files = std::map<std::string, std::string>;

const std::vector<std::string> Arguments = {"prog.asm", "/r", "/b", "/h", "/y", "/d", "DEBUG=1"};
const std::vector<std::string> Outputs = {"prog.lst", "prog.bas", "prog.roc", "prog.bin",
                                          "prog.hex", "prog.sym", "prog.d"};

Files inputs() {
  hdas::testing_support::BitmapLayout picture;
  picture.rows = {"#......#", ".#....#.", "..#..#..", "...##...", "...##...",
                  "..#..#..", ".#....#.", "#......#", "########"};
  return {
      {"prog.asm",
       "; every output, include files and binary files\n"
       "        ORG     &H7000\n"
       "        START   MAIN\n"
       "#INCLUDE (inc/defs.inc)\n"
       "MAIN:   LDW     $1,COUNT\n"
       "        CAL     SUB\n"
       "#IF DEBUG\n"
       "        JP      MAIN\n"
       "#ENDIF\n"
       "TABLE:  DW      MAIN,SUB,TABLE\n"
       "DATA:   #INCBIN (inc/data.bin)\n"
       "PIC:    #INCBIN (inc/pic.bmp)\n"
       "TEXT:   DB      \"THE END\",0\n"},
      {"inc/defs.inc", "COUNT:  EQU     LAST-MAIN\n#INCLUDE (inc/sub.inc)\n"},
      {"inc/sub.inc", "SUB:    LDW     $2,TABLE\n        RTN\nLAST:   DS      2\n"},
      {"inc/data.bin", std::string("\x00\x01\xfe\xff\x1a\r\n", 7)},
      {"inc/pic.bmp", hdas::testing_support::make_bitmap(picture)},
  };
}

class FaultInjection : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("hd61700-fault-" + std::to_string(getpid()));
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // The inputs and an old file of every output's name.
  void prepare() const {
    fs::remove_all(dir_);
    for (const auto& [name, content] : inputs()) write(name, content);
    for (const std::string& name : Outputs) write(name, "old " + name + "\r\n");
  }
  void write(const std::string& name, const std::string& content) const {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  Files files() const {
    Files found;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      if (!entry.is_directory()) {
        found[fs::relative(entry.path(), dir_).generic_string()] = read_file(entry.path());
      }
    }
    return found;
  }

  // One run with `setting`; what it leaves is checked against the clean run.
  void run_failing(const std::string& setting, const Files& clean) const {
    SCOPED_TRACE(setting);
    prepare();
    const Outcome outcome = run_program(dir_, Arguments, {setting});
    ASSERT_TRUE(outcome.exited) << "ended by signal " << outcome.status << "\n" << outcome.console;
    EXPECT_NE(outcome.status, 0) << outcome.console;

    // The last line is a documented message: one of the console messages (status 1), or
    // the error line of an error that stops the run (status: its number).
    const std::string console = outcome.console;
    const std::size_t start = console.rfind('\n', console.size() - 2);
    const std::string last = console.substr(start == std::string::npos ? 0 : start + 1);
    static const std::set<std::string> messages = {
        "Out of Memory.\n", "File Create Error.\n", "File Write Error.\n",
        "Roc File Create Error.\n", "Output Buffer Not Allocated.\n"};
    std::smatch error;
    const std::regex error_line("LINE:[0-9]+ ERROR CODE:([0-9]{3}) [^\n]+\n");
    const bool stopped_by_error = std::regex_match(last, error, error_line);
    if (stopped_by_error) {
      EXPECT_EQ(std::stoi(error[1].str()), outcome.status) << console;
    } else {
      EXPECT_TRUE(messages.count(last)) << console;
      EXPECT_EQ(outcome.status, 1) << console;
    }

    // Nothing but the inputs and the outputs, each old or as the clean run writes it. A run
    // stopped by an error or by the image buffer leaves its listing and relocation table
    // as a failing run does: the listing ends with the error line, or is empty before the
    // second pass.
    const Files left = files();
    for (const auto& [name, content] : left) {
      if (inputs().count(name) != 0) continue;
      ASSERT_TRUE(clean.count(name)) << "unexpected file " << name;
      if (content == clean.at(name) || content == "old " + name + "\r\n") continue;
      if (name == "prog.lst" && stopped_by_error) {
        const std::string end = last.substr(0, last.size() - 1) + "\r\n";
        EXPECT_TRUE(content.ends_with(end)) << content;
      } else if (name == "prog.lst" && last == "Output Buffer Not Allocated.\n") {
        EXPECT_EQ(content, "");
      } else if (name == "prog.roc" && stopped_by_error) {
        EXPECT_TRUE(content.starts_with("DW &H0000\r\nDW &HFFFF\r\n")) << content;
      } else {
        ADD_FAILURE() << name << " is neither the old file nor the new one:\n" << content;
      }
    }
    EXPECT_EQ(left.size(), clean.size()) << "an output has gone";
  }

  fs::path dir_;
};

TEST_F(FaultInjection, EveryAllocationWriteAndRenameFailingInTurn) {
  prepare();
  const fs::path counts = dir_.string() + ".counts";
  const Outcome outcome = run_program(dir_, Arguments, {"HDAS_FAULT_COUNTS=" + counts.string()});
  ASSERT_TRUE(outcome.exited && outcome.status == 0) << outcome.console;
  const Files clean = files();
  for (const std::string& name : Outputs) ASSERT_NE(clean.at(name), "old " + name + "\r\n");
  std::istringstream numbers(read_file(counts));
  fs::remove(counts);
  int allocations = 0, writes = 0, renames = 0;
  numbers >> allocations >> writes >> renames;
  // Every output is written (and renamed) at least once.
  ASSERT_GT(allocations, 0);
  ASSERT_GE(writes, static_cast<int>(Outputs.size()));
  ASSERT_EQ(renames, static_cast<int>(Outputs.size()));

  for (int n = 1; n <= allocations; ++n) {
    run_failing("HDAS_FAIL_ALLOCATION=" + std::to_string(n), clean);
  }
  for (int n = 1; n <= writes; ++n) run_failing("HDAS_FAIL_WRITE=" + std::to_string(n), clean);
  for (int n = 1; n <= renames; ++n) run_failing("HDAS_FAIL_RENAME=" + std::to_string(n), clean);
}

}  // namespace
