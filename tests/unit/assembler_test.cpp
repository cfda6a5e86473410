// Whole runs in-process: failing outputs, and programs at the edges of the address space.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bitmap_builder.h"
#include "run_source.h"

namespace hdas {
namespace {

namespace fs = std::filesystem;
using testing_support::assemble;
using testing_support::RunResult;

bool ends_with(const std::string& text, const std::string& end) {
  return text.ends_with(end);
}

TEST(Assembler, OutputsThatCannotBeCreatedOrWritten) {
  const std::string complete = " PASS 1 END \n PASS 2 END\nASSEMBLY COMPLETE, NO ERRORS FOUND\n";
  struct Case {
    const char* blocked;  // a directory, or a link to a full device, in the output's place
    bool full_device;
    bool Options::*option;  // the option that asks for the output, if any
    std::string console_end;
  } cases[] = {
      {"t.lst", false, nullptr, " \nFile Create Error.\n"},
      {"t.lst", true, nullptr, complete + "File Write Error.\n"},
      {"t.bas", false, nullptr, complete + "File Create Error.\n"},
      {"t.bas", true, nullptr, complete + "File Write Error.\n"},
      {"t.roc", false, &Options::relocation, " PASS 1 END \nRoc File Create Error.\n"},
      {"t.roc", true, &Options::relocation, complete + "File Write Error.\n"},
      {"t.bin", false, &Options::raw_image, complete + "File Create Error.\n"},
      {"t.bin", true, &Options::raw_image, complete + "File Write Error.\n"},
      {"t.hex", false, &Options::intel_hex, complete + "File Create Error.\n"},
      {"t.hex", true, &Options::intel_hex, complete + "File Write Error.\n"},
      {"t.sym", false, &Options::symbol_file, complete + "File Create Error.\n"},
      {"t.sym", true, &Options::symbol_file, complete + "File Write Error.\n"},
      {"t.d", false, &Options::dependency_file, complete + "File Create Error.\n"},
      {"t.d", true, &Options::dependency_file, complete + "File Write Error.\n"},
  };
  for (const Case& c : cases) {
    Options options;
    if (c.option != nullptr) options.*c.option = true;
    const auto prepare = [&](const fs::path& dir) {
      if (c.full_device) {
        fs::create_symlink("/dev/full", dir / c.blocked);
      } else {
        fs::create_directory(dir / c.blocked);
      }
    };
    const RunResult run = assemble(" ORG 0\nL: DB 1\n", options, {}, prepare);
    EXPECT_EQ(run.status, 1) << c.blocked << c.full_device;
    EXPECT_TRUE(ends_with(run.console, c.console_end)) << run.console;
    EXPECT_EQ(run.diagnostics, "");
    // With /g the console and the status stay, and the file and the reason follow.
    options.diagnostics = true;
    const RunResult diagnosed = assemble(" ORG 0\nL: DB 1\n", options, {}, prepare);
    EXPECT_EQ(diagnosed.status, 1);
    EXPECT_EQ(diagnosed.console, run.console);
    const std::string name = (testing_support::test_directory() / c.blocked).string();
    EXPECT_EQ(diagnosed.diagnostics,
              "hd61700-as: " + name + ": " +
                  (c.full_device ? "No space left on device\n" : "Is a directory\n"));
  }
}

TEST(Assembler, AFailingOutputLeavesTheLaterOnesUncreated) {
  Options options;
  options.raw_image = options.intel_hex = options.symbol_file = options.dependency_file = true;
  const RunResult run = assemble(" ORG 0\n DB 1\n", options, {}, [](const fs::path& dir) {
    fs::create_symlink("/dev/full", dir / "t.hex");
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.files.at("t.bin"), "\x01");
  EXPECT_EQ(run.files.count("t.sym") + run.files.count("t.d"), 0u);
}

TEST(Assembler, SourceReachedThroughAnOutputName) {
  // Another name of the source file is refused like the source's own name, before any
  // output is created.
  for (const auto& [name, option] : {std::pair{"t.bin", &Options::raw_image},
                                     {"t.hex", &Options::intel_hex},
                                     {"t.sym", &Options::symbol_file},
                                     {"t.d", &Options::dependency_file}}) {
    Options options;
    options.*option = true;
    // (A structured binding is captured by copy into a name of its own: Clang 14 takes no
    // binding into a lambda.)
    const RunResult run = assemble(
        " ORG 0\n DB 1\n", options, {},
        [link = name](const fs::path& dir) { fs::create_symlink(dir / "t.asm", dir / link); });
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_EQ(run.console, "Invalid Source File Name.\n");
    EXPECT_EQ(run.files.size(), 2u) << name;  // the source and its other name
    EXPECT_EQ(run.files.at(name), " ORG 0\n DB 1\n");
  }
}

// An #INCLUDE or #INCBIN of a file that the run writes is refused like a file that cannot
// be opened, whether it names the output as the run does or in another way.
TEST(Assembler, InputThatIsAnOutputOfTheRun) {
  const std::string dir = testing_support::test_directory().string() + "/";
  const auto line = [&](const char* directive, const std::string& name) {
    return " ORG 0\n DB 1\n " + std::string(directive) + " (" + dir + name + ")\n";
  };
  const auto link_to = [](const char* output, const char* name) {
    return [=](const fs::path& d) {
      std::ofstream(d / output) << "X: EQU 1\n";
      fs::create_symlink(d / output, d / name);
    };
  };
  const auto old_file = [](const char* output) {
    return [=](const fs::path& d) { std::ofstream(d / output) << "X: EQU 1\n"; };
  };
  const std::string include_refused = "LINE:3 ERROR CODE:024 Invalid Include File Name\n";
  struct Case {
    std::string source;
    bool Options::*option;
    std::function<void(const fs::path&)> prepare;
    int status;
    std::string console_end;
  } cases[] = {
      {line("#INCLUDE", "t.lst"), nullptr, old_file("t.lst"), 24, include_refused},
      {line("#INCLUDE", "t.bas"), nullptr, old_file("t.bas"), 24, include_refused},
      {line("#INCLUDE", "other.inc"), &Options::symbol_file, link_to("t.sym", "other.inc"), 24,
       include_refused},
      {line("#INCLUDE", "./t.d"), &Options::dependency_file, old_file("t.d"), 24, include_refused},
      {line("#INCBIN", "t.roc"), &Options::relocation, old_file("t.roc"), 27,
       "LINE:3 ERROR CODE:027 Illegal Binary File Format\n"},
      {line("#INCBIN", "image"), &Options::raw_image, link_to("t.bin", "image"), 27,
       "LINE:3 ERROR CODE:027 Illegal Binary File Format\n"},
      {line("#INCBIN", "t.hex"), &Options::intel_hex, old_file("t.hex"), 27,
       "LINE:3 ERROR CODE:027 Illegal Binary File Format\n"},
  };
  for (const Case& c : cases) {
    Options options;
    if (c.option != nullptr) options.*c.option = true;
    const RunResult run = assemble(c.source, options, {}, c.prepare);
    EXPECT_EQ(run.status, c.status) << c.source;
    EXPECT_TRUE(ends_with(run.console, c.console_end)) << run.console;
    if (c.status == 27) {
      EXPECT_NE(run.console.find("Invalid Binary File Name.\n"), std::string::npos);
    }
  }
  // Without the option the file is no output of the run, and is read.
  EXPECT_EQ(assemble(line("#INCLUDE", "t.sym"), {}, {}, old_file("t.sym")).status, 0);
}

// Outputs are replaced whole: an existing file keeps its mode, a name that is a link is
// written through (the link stays), and no other file is left.
TEST(Assembler, ReplacedOutputsKeepTheirModeAndLinks) {
  const fs::path dir = testing_support::test_directory();
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "t.asm") << " ORG 0\n DB 1\n";
  std::ofstream(dir / "t.lst") << "old";
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(dir / "t.lst", mode);
  std::ofstream(dir / "object.txt") << "old";
  fs::create_symlink("object.txt", dir / "t.bas");
  Options options;
  options.source_name = (dir / "t.asm").string();
  std::FILE* console = std::tmpfile();
  EXPECT_EQ(assemble_file(options, {}, console), 0);
  std::fclose(console);
  EXPECT_EQ(fs::status(dir / "t.lst").permissions(), mode);
  EXPECT_TRUE(testing_support::read_file(dir / "t.lst").starts_with("HD61700 ASSEMBLER"));
  EXPECT_TRUE(fs::is_symlink(dir / "t.bas"));
  EXPECT_TRUE(testing_support::read_file(dir / "object.txt").starts_with("999 DATA T.BIN"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4);
  fs::remove_all(dir);
}

TEST(Assembler, SymbolFileLeavesOutNamesItCannotBeReadBackWith) {
  Options options;
  options.symbol_file = true;
  const RunResult run = assemble("COUNT: EQU 5\n", options, {{"A-B", "COUNT"}, {"C", "COUNT"}});
  EXPECT_EQ(run.status, 0) << run.console;
  EXPECT_TRUE(ends_with(run.console,
                        "ASSEMBLY COMPLETE, NO ERRORS FOUND\n"
                        "Warning! Symbol Name 'A-B' Left Out Of The Symbol File.\n"))
      << run.console;
  // The alias is defined by the EQU just before the name it stands for.
  EXPECT_EQ(run.files.at("t.sym"), "C: EQU &H0005\r\nCOUNT: EQU &H0005\r\n");
}

TEST(Assembler, ProgramFillingAllMemory) {
  const RunResult run = assemble(" ORG 0\n DS &HFFFF\n DB 1\n");
  EXPECT_EQ(run.status, 0) << run.console;
  const std::string& bas = run.files.at("t.bas");
  EXPECT_TRUE(
      bas.starts_with("999 DATA T.BIN,&H0,&HFFFF,&H0\r\n1000 DATA 0000000000000000,00\r\n"));
  EXPECT_TRUE(ends_with(bas, "\r\n9191 DATA 0000000000000001,01\r\n\x1a"));
  EXPECT_TRUE(
      ends_with(run.files.at("t.lst"), " END ADDRESS     = FFFFh\r\n EXECUTE ADDRESS = 0000h\r\n"));
}

TEST(Assembler, WordModeProgramOfMoreThan32768Words) {
  Options options;
  options.word_mode = true;
  const RunResult run = assemble(" ORG 0\n DS &HFFFF\n DB 1\n", options);
  EXPECT_EQ(run.status, 0) << run.console;
  const std::string& bas = run.files.at("t.bas");
  // 65538 bytes; the end address 2 x 32769 - 1 is printed in 16 bits.
  EXPECT_TRUE(bas.starts_with("999 DATA T.BIN,&H0,&H1,&H0\r\n"));
  EXPECT_TRUE(ends_with(bas, "\r\n9191 DATA 0000000000000000,00\r\n9192 DATA 0100,01\r\n\x1a"));
}

// In word mode the location counter counts words and every statement takes whole words:
// a statement of n bytes fits when the counter plus ceil(n / 2) stays within 65536.
TEST(Assembler, WordModeEndOfMemoryCountsWords) {
  const std::string nine(9, '\x5A');
  testing_support::BitmapLayout picture;  // 16 columns, one band: 16 bytes, 8 words
  picture.rows.assign(8, "#...............");
  const std::string bitmap = testing_support::make_bitmap(picture);
  const struct {
    const char* source;
    int status;
  } cases[] = {
      {" ORG &HFFFC\n DB 1,2,3,4,5,6,7,8\n", 0},
      {" ORG &HFFFC\n DB 1,2,3,4,5,6,7,8,9\n", 20},
      {" ORG &HFFFF\n DB 1,2\n", 0},
      {" ORG &HFFFC\n DW 1,2,3,4\n", 0},
      {" ORG &HFFFC\n DW 1,2,3,4,5\n", 20},
      {" ORG &H8000\n DS &H8000\n DS &H8000\n", 0},
      {" ORG &H8000\n DS &H8000\n DS &H8000\n DS 1\n", 20},
      {" ORG &HFFFF\n DS 3\n", 20},
      {" ORG &HFFFE\n LD $1,$2\n", 0},
      {" ORG &HFFFF\n LD $1,$2\n", 20},
      {" ORG &HFFFC\n#INCBIN (@/eight.bin)\n", 0},
      {" ORG &HFFFC\n#INCBIN (@/nine.bin)\n", 20},
      {" ORG &HFFF8\n#INCBIN (@/pic.bmp)\n", 0},
      {" ORG &HFFF9\n#INCBIN (@/pic.bmp)\n", 20},
  };
  // The files are named in full: "@" stands for the test's directory.
  const std::string dir = testing_support::test_directory().string();
  Options options;
  options.word_mode = true;
  for (const auto& c : cases) {
    std::string source = c.source;
    if (const auto at = source.find('@'); at != std::string::npos) source.replace(at, 1, dir);
    const RunResult run = assemble(source, options, {}, [&](const fs::path& where) {
      std::ofstream(where / "eight.bin", std::ios::binary) << nine.substr(1);
      std::ofstream(where / "nine.bin", std::ios::binary) << nine;
      std::ofstream(where / "pic.bmp", std::ios::binary) << bitmap;
    });
    EXPECT_EQ(run.status, c.status) << c.source << run.console;
  }
  // Filled to the last word: the listing ends at FFFFh, the image holds every byte.
  const RunResult full = assemble(" ORG &HFFFC\n DB 1,2,3,4,5,6,7,8\n", options);
  EXPECT_TRUE(ends_with(full.files.at("t.lst"),
                        " END ADDRESS     = FFFFh\r\n"
                        " EXECUTE ADDRESS = 0000h\r\n"));
  EXPECT_TRUE(
      full.files.at("t.bas").starts_with("999 DATA T.BIN,&HFFFC,&HFFFF,&H0\r\n"
                                         "1000 DATA 0102030405060708,24\r\n"));
}

TEST(Assembler, RelocationInAProgramThatEndsAtTheTopOfMemory) {
  Options options;
  options.relocation = true;
  const RunResult run = assemble(" ORG &HFF00\nL: DW L\n DS &HFE\n", options);
  EXPECT_EQ(run.status, 0) << run.console;
  EXPECT_EQ(run.files.at("t.roc"), "DW &H0000\r\nDW &HFFFF\r\nDW &H0000,&H0000\r\nDW &H010A\r\n");
}

}  // namespace
}  // namespace hdas
