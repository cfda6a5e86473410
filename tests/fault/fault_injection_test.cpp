// Whole runs of the programs with one failing call each, through a preloaded shim
// (fault_shim.cpp): the N-th allocation, the N-th write of an output file, the N-th
// rename or the N-th creation of a file, for every N up to the number of such calls in a
// clean run. Every run must end with a documented message and a non-zero status, never by
// a signal, and leave every output either as it was before or as the clean run writes it,
// and no other file.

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
  std::string errors;
};

// Runs `program` in `dir` with the shim preloaded and `settings` ("NAME=VALUE") added to
// its environment.
Outcome run_program(const std::string& program, const fs::path& dir,
                    const std::vector<std::string>& args,
                    const std::vector<std::string>& settings) {
  const fs::path console = dir.parent_path() / (dir.filename().string() + ".console");
  const fs::path errors = dir.parent_path() / (dir.filename().string() + ".errors");
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int error_fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || error_fd < 0 || dup2(fd, STDOUT_FILENO) < 0 ||
        dup2(error_fd, STDERR_FILENO) < 0 || chdir(dir.c_str()) != 0) {
      _exit(125);
    }
    std::vector<std::string> environment = {std::string("LD_PRELOAD=") + HDAS_FAULT_SHIM};
    environment.insert(environment.end(), settings.begin(), settings.end());
    for (std::string& setting : environment) putenv(setting.data());
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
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
  outcome.errors = read_file(errors);
  fs::remove(console);
  fs::remove(errors);
  return outcome;
}

using Files = std::map<std::string, std::string>;

// The kinds of call the shim makes fail, in the order of its counts.
const std::vector<std::string> Failures = {"HDAS_FAIL_ALLOCATION", "HDAS_FAIL_WRITE",
                                           "HDAS_FAIL_RENAME", "HDAS_FAIL_CREATE"};

const std::vector<std::string> Arguments = {"prog.asm", "/r", "/b", "/h", "/y", "/d", "DEBUG=1"};
// In the order they are put in place.
const std::vector<std::string> Outputs = {"prog.lst", "prog.roc", "prog.bas", "prog.bin",
                                          "prog.hex", "prog.sym", "prog.d"};

// The last line of a console text.
std::string last_line(const std::string& text) {
  const std::size_t start = text.size() < 2 ? std::string::npos : text.rfind('\n', text.size() - 2);
  return text.substr(start == std::string::npos ? 0 : start + 1);
}

std::string old_content(const std::string& name) {
  return "old " + name + "\r\n";
}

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
  void prepare(const Files& inputs, const std::vector<std::string>& outputs) const {
    fs::remove_all(dir_);
    for (const auto& [name, content] : inputs) write(name, content);
    for (const std::string& name : outputs) write(name, old_content(name));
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

  // A clean run of `program` on the prepared files; its files, and how many calls of each
  // kind it made.
  Files clean_run(const std::string& program, const std::vector<std::string>& args,
                  std::vector<int>& counts) const {
    const fs::path counts_file = dir_.string() + ".counts";
    const Outcome outcome =
        run_program(program, dir_, args, {"HDAS_FAULT_COUNTS=" + counts_file.string()});
    EXPECT_TRUE(outcome.exited && outcome.status == 0) << outcome.console << outcome.errors;
    std::istringstream numbers(read_file(counts_file));
    fs::remove(counts_file);
    counts.assign(Failures.size(), 0);
    for (int& count : counts) numbers >> count;
    return files();
  }

  // Nothing but the inputs and the outputs; each output as it was or as the clean run
  // writes it, and none new after one that was kept.
  void check_outputs(const Files& inputs, const std::vector<std::string>& outputs,
                     const Files& clean) const {
    const Files left = files();
    for (const auto& [name, content] : left) {
      if (inputs.count(name) != 0) {
        EXPECT_EQ(content, inputs.at(name)) << "input " << name << " changed";
      } else {
        EXPECT_TRUE(clean.count(name)) << "unexpected file " << name << ":\n" << content;
      }
    }
    bool kept_one = false;
    for (const std::string& name : outputs) {
      ASSERT_TRUE(left.count(name)) << name << " has gone";
      const std::string& content = left.at(name);
      if (content == old_content(name)) {
        kept_one = true;
      } else if (content != clean.at(name)) {
        ADD_FAILURE() << name << " is neither the old file nor the new one:\n" << content;
      } else {
        EXPECT_FALSE(kept_one) << name << " is new, but an output before it kept its old file";
      }
    }
  }

  // One run of the assembler with `setting`; what it leaves is checked against the clean
  // run. Returns the last line of the console.
  std::string run_assembler_failing(const std::string& setting, const Files& clean) const {
    SCOPED_TRACE(setting);
    prepare(inputs(), Outputs);
    const Outcome outcome = run_program(HDAS_PROGRAM, dir_, Arguments, {setting});
    EXPECT_TRUE(outcome.exited) << "ended by signal " << outcome.status << "\n" << outcome.console;
    EXPECT_NE(outcome.status, 0) << outcome.console;

    // The last line is a documented message: one of the console messages (status 1), or
    // the error line of an error that stops the run (status: its number).
    const std::string& console = outcome.console;
    const std::string last = last_line(console);
    static const std::set<std::string> messages = {
        "Out of Memory.\n", "File Create Error.\n", "File Write Error.\n",
        "Roc File Create Error.\n", "Output Buffer Not Allocated.\n"};
    std::smatch error;
    static const std::regex error_line("LINE:[0-9]+ ERROR CODE:([0-9]{3}) [^\n]+\n");
    if (std::regex_match(last, error, error_line)) {
      EXPECT_EQ(std::stoi(error[1].str()), outcome.status) << console;
    } else {
      EXPECT_TRUE(messages.count(last)) << console;
      EXPECT_EQ(outcome.status, 1) << console;
    }
    check_outputs(inputs(), Outputs, clean);
    return last;
  }

  fs::path dir_;
};

TEST_F(FaultInjection, AssemblerWithEveryAllocationWriteRenameAndCreateFailingInTurn) {
  prepare(inputs(), Outputs);
  std::vector<int> counts;
  const Files clean = clean_run(HDAS_PROGRAM, Arguments, counts);
  for (const std::string& name : Outputs) ASSERT_NE(clean.at(name), old_content(name));
  // Every output is written, renamed and created at least once.
  ASSERT_GT(counts[0], 0);
  ASSERT_GE(counts[1], static_cast<int>(Outputs.size()));
  ASSERT_EQ(counts[2], static_cast<int>(Outputs.size()));
  ASSERT_EQ(counts[3], static_cast<int>(Outputs.size()));

  std::set<std::string> endings;
  for (std::size_t kind = 0; kind < Failures.size(); ++kind) {
    for (int n = 1; n <= counts[kind]; ++n) {
      endings.insert(run_assembler_failing(Failures[kind] + "=" + std::to_string(n), clean));
    }
  }
  // Among them the failures that come before the outputs are begun or complete: the
  // image, the relocation table, an output that cannot be written.
  for (const std::string message :
       {"Output Buffer Not Allocated.\n", "Roc File Create Error.\n", "File Create Error.\n",
        "File Write Error.\n", "Out of Memory.\n"}) {
    EXPECT_TRUE(endings.count(message)) << "no run ended with " << message;
  }
}

// The disassembler on the assembler's object text and symbol file, writing its source
// with -o: every failure ends with its message and status 1, the old source kept. Of its
// tens of thousands of allocations, most build the instruction tables the same way each
// time: the first and the last few hundred fail, and every 500th between them.
TEST_F(FaultInjection, DisassemblerWithEveryAllocationWriteRenameAndCreateFailingInTurn) {
  prepare(inputs(), {});
  std::vector<int> counts;
  const Files assembled = clean_run(HDAS_PROGRAM, {"prog.asm", "/y", "DEBUG=1"}, counts);
  const Files dis_inputs = {{"prog.bas", assembled.at("prog.bas")},
                            {"prog.sym", assembled.at("prog.sym")}};
  const std::vector<std::string> outputs = {"back.asm"};
  const std::vector<std::string> args = {"prog.bas", "--symbols", "prog.sym", "-o", "back.asm"};
  prepare(dis_inputs, outputs);
  const Files clean = clean_run(HDAS_DISASSEMBLER, args, counts);
  ASSERT_NE(clean.at("back.asm"), old_content("back.asm"));
  ASSERT_GT(counts[0], 0);
  ASSERT_GT(counts[1], 0);
  ASSERT_EQ(counts[2], 1);
  ASSERT_EQ(counts[3], 1);

  for (std::size_t kind = 0; kind < Failures.size(); ++kind) {
    for (int n = 1; n <= counts[kind]; n += n < 300 || n > counts[kind] - 300 ? 1 : 500) {
      const std::string setting = Failures[kind] + "=" + std::to_string(n);
      SCOPED_TRACE(setting);
      prepare(dis_inputs, outputs);
      const Outcome outcome = run_program(HDAS_DISASSEMBLER, dir_, args, {setting});
      ASSERT_TRUE(outcome.exited) << "ended by signal " << outcome.status << "\n" << outcome.errors;
      EXPECT_EQ(outcome.status, 1) << outcome.errors;
      EXPECT_EQ(outcome.console, "");
      if (kind == 0) {
        EXPECT_EQ(last_line(outcome.errors), "hd61700-dis: out of memory\n") << outcome.errors;
      } else {
        EXPECT_TRUE(last_line(outcome.errors).starts_with("hd61700-dis: back.asm: "))
            << outcome.errors;
      }
      check_outputs(dis_inputs, outputs, clean);
    }
  }
}

}  // namespace
