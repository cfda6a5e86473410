// Whole runs whose further outputs are read by other programs, as a user's tools read
// them: objcopy reads the Intel HEX, this assembler reads back its own symbol file, make
// reads the dependency file. A test whose tool is not installed is skipped with a message.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using e2e::read_file;

// A directory of its own for the current test, removed afterwards unless the test failed.
class Workspace {
 public:
  explicit Workspace(const std::string& suffix = "") {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("hd61700-outputs-" + std::to_string(getpid()) + "-" + info->name() + suffix);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;
  ~Workspace() {
    if (!testing::Test::HasFailure()) fs::remove_all(dir_);
  }

  const fs::path& dir() const { return dir_; }
  fs::path operator/(const std::string& name) const { return dir_ / name; }

  void write(const std::string& name, const std::string& content) const {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  std::string read(const std::string& name) const { return read_file(dir_ / name); }

  // Runs the assembler here; returns the status, keeping the console text for messages.
  int assemble(const std::vector<std::string>& args) {
    return e2e::run_program(dir_, args, console);
  }
  // Runs a shell command here; returns its exit status.
  int shell(const std::string& command) const {
    const int status = std::system(("cd '" + dir_.string() + "' && " + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string console;

 private:
  fs::path dir_;
};

bool tool_installed(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(Outputs, IntelHexReadByObjcopyEqualsTheRawImage) {
  if (!tool_installed("objcopy")) GTEST_SKIP() << "objcopy (binutils) is not installed";
  const std::pair<const char*, std::vector<std::string>> programs[] = {
      // Several ORG sections, records that do not start on 16-byte boundaries.
      {" ORG &H7003\nA: DB 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17\n DW A,-1\n"
       " ORG &H7100\n DS 100\n DB \"END\"\n ORG &H7200\n DB &HAA\n",
       {"/b", "/h"}},
      // Word mode, the image running on past byte address 64 KiB.
      {" ORG &H7F00\nA: DS 300\n DW A\n ORG &H8100\n DB 1,2,3\n", {"/w", "/B", "/H", "/p"}},
      // Word mode, a program that starts above 64 KiB of byte addresses.
      {" ORG &HC000\n DB 1\n DW &H1234\n", {"/W", "/h", "/b", "/r"}},
      // All 65536 bytes of memory.
      {" ORG 0\n DS &HFFFF\n DB &H5A\n", {"/b", "/h"}},
  };
  for (const auto& [source, options] : programs) {
    Workspace work;
    work.write("prog.asm", source);
    std::vector<std::string> args = {"prog.asm"};
    args.insert(args.end(), options.begin(), options.end());
    ASSERT_EQ(work.assemble(args), 0) << work.console;
    const std::string hex = work.read("prog.hex");
    EXPECT_TRUE(hex.ends_with("\r\n:00000001FF\r\n")) << source;
    ASSERT_EQ(work.shell("objcopy -I ihex -O binary prog.hex copy.bin"), 0) << source;
    const std::string image = work.read("prog.bin");
    EXPECT_FALSE(image.empty());
    EXPECT_TRUE(work.read("copy.bin") == image) << source;
  }
}

TEST(Outputs, SymbolFileIncludedByAnotherProgram) {
  Workspace work;
  work.write("lib/rom.asm",
             " ORG &H7000\nPUTC: DB 1\nGETC: DB 2\nBUF_@: EQU PUTC+&H100\n"
             " ORG &H7100\nlast: DB 3\n");
  ASSERT_EQ(work.assemble({"lib/rom.asm", "/y", "DEBUG=0x10", "ALIAS=BUF_@"}), 0) << work.console;
  EXPECT_EQ(work.read("lib/rom.sym"),
            "DEBUG: EQU &H0010\r\nPUTC: EQU &H7000\r\nGETC: EQU &H7001\r\n"
            "ALIAS: EQU &H7100\r\nBUF_@: EQU &H7100\r\nlast: EQU &H7100\r\n");

  work.write("app.asm",
             "#INCLUDE (lib/rom.sym)\n ORG &H8000\n DW PUTC,GETC,BUF_@,last,DEBUG,ALIAS\n");
  ASSERT_EQ(work.assemble({"app.asm", "/b"}), 0) << work.console;
  EXPECT_EQ(work.read("app.bin"),
            std::string("\x00\x70\x01\x70\x00\x71\x00\x71\x10\x00\x00\x71", 12));
}

TEST(Outputs, DependencyFileNamesEveryIncludedFileOnce) {
  Workspace work;
  work.write("prog.asm",
             " ORG &H7000\n#INCLUDE (inc/defs.inc)\n DB SIZE,MORE\n#INCBIN (inc/data.bin)\n"
             "#INCLUDE (inc/empty.inc)\n#INCLUDE (inc/empty.inc)\n");
  work.write("inc/defs.inc", "SIZE: EQU 3\n#INCLUDE (inc/more.inc)\n");
  work.write("inc/more.inc", "MORE: EQU 4\n");
  work.write("inc/data.bin", "\x01\x02");
  work.write("inc/empty.inc", "; nothing\n");
  ASSERT_EQ(work.assemble({"prog.asm", "/d", "/q"}), 0) << work.console;
  EXPECT_EQ(work.read("prog.d"),
            "prog.ql: prog.asm \\\r\n"
            "  inc/defs.inc \\\r\n"
            "  inc/more.inc \\\r\n"
            "  inc/data.bin \\\r\n"
            "  inc/empty.inc\r\n"
            "\r\n"
            "inc/defs.inc:\r\n"
            "\r\n"
            "inc/more.inc:\r\n"
            "\r\n"
            "inc/data.bin:\r\n"
            "\r\n"
            "inc/empty.inc:\r\n");
}

TEST(Outputs, MakeRebuildsWhenAnIncludedFileChangesAndNotOtherwise) {
  if (!tool_installed("make")) GTEST_SKIP() << "make is not installed";
  Workspace work;
  // A source directory with a blank in its name: make needs the names escaped.
  work.write("src dir/prog.asm", " ORG &H7000\n#INCLUDE (inc/defs.inc)\n DB SIZE\n");
  work.write("inc/defs.inc", "#INCLUDE (inc/more.inc)\nSIZE: EQU MORE\n");
  work.write("inc/more.inc", "MORE: EQU 4\n");
  work.write("inc/unused.inc", "UNUSED: EQU 5\n");
  work.write("Makefile",
             "src\\ dir/prog.bas: src\\ dir/prog.asm\n"
             "\t\"$(HDAS)\" \"src dir/prog.asm\" /d >/dev/null\n"
             "-include src\\ dir/prog.d\n");
  const std::string make = "make -s HDAS='" + std::string(HDAS_PROGRAM) + "' >make.log 2>&1";
  const std::string up_to_date = "make -q HDAS=unused >/dev/null 2>&1";

  ASSERT_EQ(work.shell(make), 0) << work.read("make.log");
  ASSERT_TRUE(fs::exists(work / "src dir/prog.d"));

  // Every input an hour old, the outputs half an hour: nothing to do.
  const auto now = fs::file_time_type::clock::now();
  const auto set_age = [&](const std::string& name, std::chrono::minutes age) {
    fs::last_write_time(work / name, now - age);
  };
  for (const char* input :
       {"src dir/prog.asm", "inc/defs.inc", "inc/more.inc", "inc/unused.inc", "Makefile"}) {
    set_age(input, std::chrono::minutes(60));
  }
  for (const char* output : {"src dir/prog.bas", "src dir/prog.lst", "src dir/prog.d"}) {
    set_age(output, std::chrono::minutes(30));
  }
  EXPECT_EQ(work.shell(up_to_date), 0);

  // A file the program does not include changes: still nothing to do.
  set_age("inc/unused.inc", std::chrono::minutes(1));
  EXPECT_EQ(work.shell(up_to_date), 0);

  // A nested include changes: the program is rebuilt, and then it is up to date.
  set_age("inc/more.inc", std::chrono::minutes(1));
  EXPECT_EQ(work.shell(up_to_date), 1);
  ASSERT_EQ(work.shell(make), 0) << work.read("make.log");
  EXPECT_EQ(work.shell(up_to_date), 0);

  // An include file removed together with its #INCLUDE line: make does not stop on the
  // missing file named by the old dependency file.
  work.write("inc/defs.inc", "SIZE: EQU 6\n");
  fs::remove(work / "inc/more.inc");
  ASSERT_EQ(work.shell(make), 0) << work.read("make.log");
  EXPECT_EQ(work.shell(up_to_date), 0);
  EXPECT_NE(work.read("src dir/prog.bas").find("\r\n1000 DATA 06,06\r\n"), std::string::npos)
      << work.read("src dir/prog.bas");
}

// The console text is part of the result: a standard output that cannot be written makes
// a run that would succeed end with status 1 and the reason on standard error; a run that
// fails keeps its own status. Nothing goes to standard error otherwise.
TEST(Console, StandardOutputThatCannotBeWritten) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  Workspace work;
  work.write("ok.asm", " ORG 0\n DB 1\n");
  work.write("bad.asm", " DB 1\n");  // error 6: before the first ORG
  const std::string program = "'" + std::string(HDAS_PROGRAM) + "' ";
  const std::string reason = "hd61700-as: standard output: No space left on device\n";
  EXPECT_EQ(work.shell(program + "ok.asm >/dev/full 2>err"), 1);
  EXPECT_EQ(work.read("err"), reason);
  EXPECT_EQ(work.read("ok.bas").substr(0, 9), "999 DATA ");  // the outputs are written
  EXPECT_EQ(work.shell(program + "bad.asm >/dev/full 2>err"), 6);
  EXPECT_EQ(work.read("err"), reason);
  EXPECT_EQ(work.shell(program + "--help >/dev/full 2>err"), 1);
  EXPECT_EQ(work.read("err"), reason);
  EXPECT_EQ(work.shell(program + "ok.asm >out 2>err"), 0);
  EXPECT_EQ(work.read("err"), "");
}

}  // namespace
