// Whole runs whose further outputs are read by other programs, as a user's tools read
// them: objcopy reads the Intel HEX, this assembler reads back its own symbol file, make
// reads the dependency file, vim reads the diagnostics of /g. A test whose tool is not
// installed is skipped with a message.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

  // Runs the assembler here; returns the status, keeping the console text and what went
  // to standard error.
  int assemble(const std::vector<std::string>& args) {
    return e2e::run_program(dir_, args, console, errors);
  }
  // Runs a shell command here; returns its exit status.
  int shell(const std::string& command) const {
    const int status = std::system(("cd '" + dir_.string() + "' && " + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string console;
  std::string errors;

 private:
  fs::path dir_;
};

// Every file under the directory, by its relative name.
std::map<std::string, std::string> files_in(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), dir).generic_string()] = read_file(entry.path());
    }
  }
  return files;
}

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
            "DEBUG: EQU &H0010\r\nPUTC: EQU &H7000 ; label\r\nGETC: EQU &H7001 ; label\r\n"
            "ALIAS: EQU &H7100\r\nBUF_@: EQU &H7100\r\nlast: EQU &H7100 ; label\r\n");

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

TEST(Outputs, BackslashInFileNames) {
  // On Windows a backslash separates directories; elsewhere it is a character of the
  // file name. The program name and the dependency file are the same on both.
  const std::string dir = e2e::windows_program ? "src/" : "src\\";
  const std::string inc = e2e::windows_program ? "inc/" : "inc\\";
  Workspace work;
  work.write(dir + "prog.asm", "#INCLUDE (inc\\defs.inc)\n ORG &H7000\n DB SIZE\n");
  work.write(inc + "defs.inc", "SIZE: EQU 3\n");
  ASSERT_EQ(work.assemble({"src\\prog.asm", "/d"}), 0) << work.console;
  EXPECT_EQ(work.console, e2e::console_text("HD61700 ASSEMBLER FOR DOS Rev 0.45\n"
                                            "Input : src\\prog.asm \n"
                                            " PASS 1 END \n"
                                            " PASS 2 END\n"
                                            "ASSEMBLY COMPLETE, NO ERRORS FOUND\n"));
  EXPECT_TRUE(work.read(dir + "prog.bas").starts_with("999 DATA PROG.BIN,&H7000,&H7000,&H0\r\n"));
  EXPECT_EQ(work.read(dir + "prog.d"),
            "src\\prog.bas: src\\prog.asm \\\r\n"
            "  inc\\defs.inc\r\n"
            "\r\n"
            "inc\\defs.inc:\r\n");
  EXPECT_TRUE(fs::exists(work / (dir + "prog.lst")));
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
             "\t$(HDAS_LAUNCHER) \"$(HDAS)\" \"src dir/prog.asm\" /d >/dev/null\n"
             "-include src\\ dir/prog.d\n");
  const std::string make = "make -s HDAS_LAUNCHER='" + e2e::launcher + "' HDAS='" +
                           e2e::program_path + "' >make.log 2>&1";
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
  const std::string program = e2e::shell_command() + " ";
  // Windows' C runtime drops a buffer it failed to write, and with it the reason: the
  // final flush finds only the error flag.
  const std::string reason = e2e::console_text(
      e2e::windows_program ? "hd61700-as: standard output: Input/output error\n"
                           : "hd61700-as: standard output: No space left on device\n");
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

// /g adds text on standard error and nothing else: the console, the exit status and every
// file are byte for byte those of the same run without it, for runs that fail in every
// way and for runs that succeed.
TEST(Diagnostics, ConsoleStatusAndFilesAreTheSameWithAndWithoutG) {
  const std::map<std::string, std::string> files = {
      {"deep.asm", " ORG &H7000\n #INCLUDE (lib/io.inc)\n DB 2\n"},
      {"lib/io.inc", " DB 1\n #INCLUDE (lib/defs.inc)\n"},
      {"lib/defs.inc", " DB 3\n DW UNDEF\n"},
      {"pass1.asm", " ORG 0\n #INCLUDE (lib/bad.inc)\n"},
      {"lib/bad.inc", " DB 1\n DB 256\n"},
      {"kc.asm", " ORG 0\n LDM $1,(IX+$2)\n"},
      {"open.asm", " ORG 0\n#IF 1\n DB 1\n"},
      {"missing.asm", " ORG 0\n #INCLUDE (absent.inc)\n"},
      {"missing.bin.asm", " ORG 0\n #INCBIN (absent.bin)\n"},
      // Beside the including file, but without /i a name is only looked up as written.
      {"lib/beside.asm", " ORG 0\n #INCLUDE (defs.inc)\n"},
      {"lib/search.asm", " ORG 0\n #INCLUDE (defs.inc)\n DB 0\n"},
      {"lib/defs.inc2", ""},
      {"ok.asm", " ORG 0\n DB 1\n"},
  };
  struct Case {
    std::vector<std::string> args;
    bool diagnosed;  // whether /g has anything to say
    // The run ends on the command line or at the source name: one line on standard
    // error, the same with and without /g.
    bool refused = false;
  } cases[] = {
      {{"deep.asm", "/d"}, true},       {{"pass1.asm", "/r", "/y"}, true},
      {{"kc.asm", "/d", "/b"}, true},   {{"open.asm"}, true},
      {{"missing.asm"}, true},          {{"missing.bin.asm"}, true},
      {{"lib/beside.asm", "/d"}, true}, {{"lib/search.asm", "/i", "lib", "/d"}, true},
      {{"absent.asm"}, true, true},     {{"ok.asm", "/zz"}, true, true},
      {{"ok.asm", "1X=1"}, true, true}, {{"ok.asm", "/h", "/d"}, false},
      {{"ok.asm", "/i"}, true, true},
  };
  for (const Case& c : cases) {
    Workspace plain("-plain");
    Workspace diagnosed("-g");
    for (const auto& [name, text] : files) {
      plain.write(name, text);
      diagnosed.write(name, text);
    }
    std::vector<std::string> with_g = c.args;
    with_g.insert(with_g.begin() + 1, "/G");
    const int status = plain.assemble(c.args);
    EXPECT_EQ(diagnosed.assemble(with_g), status) << c.args[0];
    EXPECT_EQ(diagnosed.console, plain.console) << c.args[0];
    EXPECT_EQ(files_in(diagnosed.dir()), files_in(plain.dir())) << c.args[0];
    EXPECT_EQ(plain.errors, c.refused ? diagnosed.errors : "") << c.args[0];
    if (c.refused) {
      EXPECT_EQ(std::count(diagnosed.errors.begin(), diagnosed.errors.end(), '\n'), 1)
          << c.args[0] << ":\n"
          << diagnosed.errors;
    }
    EXPECT_EQ(diagnosed.errors.empty(), !c.diagnosed) << c.args[0] << ":\n" << diagnosed.errors;
  }
}

// An absolute name is opened as written, also with /i, and named so in the dependency
// file and the diagnostics.
TEST(Diagnostics, AbsoluteNames) {
  Workspace work;
  work.write("inc/defs.inc", "SIZE: EQU 3\n");
  work.write("inc/bad.inc", " DB 1\n DB 256\n");
  const std::string inc = (work / "inc").string();
  work.write("prog.asm", " ORG 0\n #INCLUDE (" + inc + "/defs.inc)\n DB SIZE\n");
  ASSERT_EQ(work.assemble({"prog.asm", "/i", "elsewhere", "/d", "/g"}), 0) << work.console;
  EXPECT_EQ(work.errors, "");
  EXPECT_EQ(work.read("prog.d"),
            "prog.bas: prog.asm \\\r\n  " + inc + "/defs.inc\r\n\r\n" + inc + "/defs.inc:\r\n");
  work.write("prog.asm", " ORG 0\n #INCLUDE (" + inc + "/bad.inc)\n");
  EXPECT_EQ(work.assemble({"prog.asm", "/g"}), 17);
  EXPECT_EQ(work.errors,
            e2e::console_text("In file included from prog.asm:2:\n" + inc +
                              "/bad.inc:2: error: Operand Range Over [code 17]\n" + inc +
                              "/bad.inc:2: note: a DB value is at most 255: '256' is &H0100 (DW "
                              "stores 16-bit values)\n"));
}

// A user's editor: vim, started without any configuration, reads the diagnostics with
// its default errorformat. The quickfix list's first entry with a place (the one :cfirst
// and :make go to) is the failing line of the file included two levels deep; before it
// stand only the "In file included from" lines, which vim keeps as text (as it does for
// the same lines of a C compiler). :make, which reads the console text too, jumps there.
TEST(Editors, VimQuickfixNamesTheFailingLineOfAnIncludedFile) {
  if (!tool_installed("vim")) {
    GTEST_SKIP() << "vim is not installed: the test of the quickfix list needs it";
  }
  if (e2e::windows_program) {
    GTEST_SKIP() << "the Windows program writes Windows text (CR LF), which the vim of "
                    "this system does not read as a Windows vim does";
  }
  Workspace work;
  work.write("main.asm", "; a program\n ORG &H7000\n #INCLUDE (lib/io.inc)\n DB 2\n");
  work.write("lib/io.inc", "; io\n DB &HA1\n #INCLUDE (lib/defs.inc)\n DB &HA2\n");
  work.write("lib/defs.inc", " DB &HB1\n DW UNDEF\n");
  ASSERT_EQ(work.assemble({"main.asm", "/g"}), 15);
  work.write("errors.txt", work.errors);

  // Headless, no vimrc, no viminfo; a failing command makes vim exit with 1.
  const std::string vim = "vim -N -u NONE -i NONE -es </dev/null >/dev/null 2>&1 -S ";
  work.write("quickfix.vim",
             "cgetfile errors.txt\n"
             "let g:all = getqflist()\n"
             "let g:first = filter(copy(g:all), 'v:val.valid')[0]\n"
             "let g:before = map(g:all[: index(g:all, g:first) - 1], 'v:val.text')\n"
             "call writefile([bufname(g:first.bufnr), g:first.lnum, g:first.text] + g:before,"
             " 'quickfix.txt')\n"
             "qa!\n");
  ASSERT_EQ(work.shell(vim + "quickfix.vim"), 0);
  // "from main.asm:3:" matches one of vim's patterns for such lines: it is left out.
  EXPECT_EQ(work.read("quickfix.txt"),
            "lib/defs.inc\n2\n error: Undefined LABEL [code 15]\n"
            "In file included from lib/io.inc:3,\n");

  work.write("make.vim", "set makeprg=" + std::string(HDAS_PROGRAM) +
                             "\\ main.asm\\ /g\n"
                             "silent make\n"
                             "call writefile([bufname('%'), line('.')], 'jump.txt')\n"
                             "qa!\n");
  ASSERT_EQ(work.shell(vim + "make.vim"), 0);
  EXPECT_EQ(work.read("jump.txt"), "lib/defs.inc\n2\n");

  // A definition that its file never ends: :make goes to its #MACRO line, not past the
  // file's end.
  work.write("lib/defs.inc", " DB &HB1\n\nSAVE: #MACRO R\n PHS \\R\n");
  ASSERT_EQ(work.shell(vim + "make.vim"), 0);
  EXPECT_EQ(work.read("jump.txt"), "lib/defs.inc\n3\n");

  // A mistake on the command line has no place to jump to: :make lists its line as
  // text, beside the console's, and stays where it was.
  work.write("option.vim", "set makeprg=" + std::string(HDAS_PROGRAM) +
                               "\\ main.asm\\ /g\\ /zz\n"
                               "silent make\n"
                               "call writefile(map(getqflist(), 'v:val.valid . \" \" . v:val.text')"
                               " + [bufname('%')], 'option.txt')\n"
                               "qa!\n");
  ASSERT_EQ(work.shell(vim + "option.vim"), 0);
  const std::string listed = work.read("option.txt");
  EXPECT_NE(listed.find("0 hd61700-as: unknown option '/zz' (hd61700-as --help lists the "
                        "options)\n"),
            std::string::npos)
      << listed;
  EXPECT_EQ(listed.find("\n1 "), std::string::npos) << listed;
  EXPECT_TRUE(listed.ends_with("\n\n")) << listed;  // no file was opened
}

}  // namespace
