// Bad input never hurts: sources of awkward bytes, overlong lines, huge files and files
// that cannot be read end with the documented error or a complete run; a run that stops
// on an error leaves no object file. And the same input always gives the same outputs.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "bitmap_builder.h"
#include "run_source.h"

namespace hdas {
namespace {

namespace fs = std::filesystem;
using testing_support::assemble;
using testing_support::RunResult;

struct BadInput {
  const char* name;
  std::string source;
  int status;
  std::string console_end;  // the last console text of the run
  std::function<void(const fs::path&)> prepare = [](const fs::path&) {};
};

const std::string Complete = " PASS 1 END \n PASS 2 END\nASSEMBLY COMPLETE, NO ERRORS FOUND\n";

bool has_object_file(const RunResult& run) {
  for (const char* name : {"t.bas", "t.pbf", "t.ql", "t.pas"}) {
    if (run.files.count(name) != 0) return true;
  }
  return false;
}

void check(const BadInput& c, const Options& options = {}) {
  SCOPED_TRACE(c.name);
  const RunResult run = assemble(c.source, options, {}, c.prepare);
  EXPECT_EQ(run.status, c.status);
  EXPECT_TRUE(run.console.ends_with(c.console_end)) << run.console;
  // An object file is written only after a complete run.
  if (run.status != 0) {
    EXPECT_FALSE(has_object_file(run));
  }
}

TEST(BadInput, AwkwardBytesInLines) {
  const BadInput cases[] = {
      {"a NUL ends the line's text", std::string(" ORG 0\n DB 1\0 DB 2,,(\n", 23), 0, Complete},
      {"a lone CR is dropped", " ORG 0\n DB 1,\r2\r\n", 0, Complete},
      {"0x1A in the main file ends a line; reading goes on after it", " ORG 0\n DB 1\x1a DB 2\n", 0,
       Complete},
      {"0x1A as the last byte", " ORG 0\n DB 1\n\x1a", 0, Complete},
      {"Shift-JIS lead byte at the end of a comment and inside quotes",
       " ORG 0\n DB 1 ;\x81\n DB 2,'\x81'\n", 0, Complete},
      {"Shift-JIS lead byte at the end of an operand, the file's last byte", " ORG 0\n DB 3\x81", 9,
       "LINE:2 ERROR CODE:009 Illegal Operand\n"},
      {"Shift-JIS lead byte before the line end inside quotes", " ORG 0\n DB '\x81\n", 12,
       "LINE:2 ERROR CODE:012 Illegal ['']or[(]or[)]\n"},
      {"a line of 10 000 characters", " ORG 0\n DB 1\n;" + std::string(9999, 'x') + "\n", 3,
       "LINE:3 ERROR CODE:003 Line Length is Too Long\n"},
      {"a line of 10 000 characters without a line end", std::string(10000, 'A'), 3,
       "LINE:1 ERROR CODE:003 Line Length is Too Long\n"},
      {"only NUL bytes", std::string(600, '\0'), 3,
       "LINE:1 ERROR CODE:003 Line Length is Too Long\n"},
      {"only line ends", std::string(1000, '\n'), 0, Complete},
      {"only CR bytes", std::string(1000, '\r'), 3,
       "LINE:1 ERROR CODE:003 Line Length is Too Long\n"},
  };
  for (const BadInput& c : cases) check(c);
}

TEST(BadInput, EveryByteValueInEveryPlace) {
  // Each byte value in the label, the mnemonic, an operand, a quoted operand and a
  // comment: whatever the verdict, it is a verdict.
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const std::string lines[] = {
        std::string("L") + c + ": DB 1\n", std::string(" D") + c + "B 1\n",
        std::string(" DB 1") + c + "2\n",  std::string(" DB '") + c + "'\n",
        std::string(" DB 1 ;") + c + "\n",
    };
    for (const std::string& line : lines) {
      SCOPED_TRACE(testing::Message() << "byte " << b << " in " << line);
      const RunResult run = assemble(" ORG 0\n" + line);
      EXPECT_TRUE(run.files.count("t.lst") != 0);
      if (run.status != 0) {
        EXPECT_FALSE(has_object_file(run));
      }
    }
  }
}

TEST(BadInput, RandomBytes) {
  std::mt19937 random(61700);
  for (int n = 0; n < 50; ++n) {
    std::string source = n % 2 == 0 ? " ORG &H1000\n" : "";
    std::uniform_int_distribution<int> length(0, 3000);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int k = length(random); k > 0; --k) source += static_cast<char>(byte(random));
    SCOPED_TRACE(n);
    const RunResult run = assemble(source);
    EXPECT_TRUE(run.status == 0 || (run.status >= 3 && run.status <= 128)) << run.status;
    if (run.status != 0) {
      EXPECT_FALSE(has_object_file(run));
    }
  }
}

TEST(BadInput, HugeSource) {
  // 64 MB: read whole, assembled up to the line that is too long.
  const BadInput c{"64 MB source", " ORG 0\n DB 1\n" + std::string(64 * 1024 * 1024, 'A'), 3,
                   "LINE:3 ERROR CODE:003 Line Length is Too Long\n"};
  check(c);
}

TEST(BadInput, SourceThatCannotBeRead) {
  const std::string refused = "Invalid Source File Name.\n";
  const RunResult directory = assemble("", {}, {}, [](const fs::path& dir) {
    fs::remove(dir / "t.asm");
    fs::create_directory(dir / "t.asm");
  });
  EXPECT_EQ(directory.status, 1);
  EXPECT_TRUE(directory.console.ends_with(refused)) << directory.console;
  EXPECT_EQ(directory.files.count("t.lst"), 0u);

  // A file that opens but fails to read.
  Options options;
  options.source_name = "/proc/self/mem";
  std::FILE* console = std::tmpfile();
  EXPECT_EQ(assemble_file(options, {}, console), 1);
  std::fclose(console);

  // Devices and a pipe are refused before they are opened: /dev/zero would fill memory,
  // a pipe without a writer would wait forever, /dev/null would give /dev/null.lst.
  const fs::path pipe = testing_support::test_directory() / "pipe.asm";
  fs::create_directories(pipe.parent_path());
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& name :
       {std::string("/dev/zero"), std::string("/dev/null"), pipe.string()}) {
    options.source_name = name;
    console = std::tmpfile();
    EXPECT_EQ(assemble_file(options, {}, console), 1) << name;
    std::rewind(console);
    char text[64] = {};
    EXPECT_EQ(std::string(text, std::fread(text, 1, sizeof text, console)), refused) << name;
    std::fclose(console);
  }
  fs::remove_all(pipe.parent_path());
}

// Include and binary files that are directories or cannot be read (a link to a file
// that opens but fails every read).
TEST(BadInput, IncludeAndBinaryFilesThatCannotBeRead) {
  const auto directory = [](const char* name) {
    return [name](const fs::path& dir) { fs::create_directory(dir / name); };
  };
  const auto link_to_unreadable = [](const char* name) {
    return [name](const fs::path& dir) { fs::create_symlink("/proc/self/mem", dir / name); };
  };
  // File names are used as written, so they name the file beside the source in full.
  const auto line = [](const char* directive, const char* name) {
    return " ORG 0\n " + std::string(directive) + " (" +
           (testing_support::test_directory() / name).string() + ")\n";
  };
  const BadInput cases[] = {
      {"a directory as include file", line("#INCLUDE", "sub"), 24,
       "LINE:2 ERROR CODE:024 Invalid Include File Name\n", directory("sub")},
      {"an unreadable include file", line("#INCLUDE", "sub"), 24,
       "LINE:2 ERROR CODE:024 Invalid Include File Name\n", link_to_unreadable("sub")},
      {"a directory as binary file", line("#INCBIN", "data"), 27,
       "LINE:2 ERROR CODE:027 Illegal Binary File Format\n", directory("data")},
      {"an unreadable binary file", line("#INCBIN", "data"), 27,
       "LINE:2 ERROR CODE:027 Illegal Binary File Format\n", link_to_unreadable("data")},
      {"a directory as bitmap file", line("#INCBIN", "pic.bmp"), 27,
       "LINE:2 ERROR CODE:027 Illegal Binary File Format\n", directory("pic.bmp")},
      {"an unreadable bitmap file", line("#INCBIN", "pic.bmp"), 28,
       "LINE:2 ERROR CODE:028 Illegal Bitmap File Format\n", link_to_unreadable("pic.bmp")},
  };
  for (const BadInput& c : cases) check(c);
}

// The source of the determinism test: every directive that makes bytes, labels, EQU
// chains, instructions with forward and backward references, a comment on every kind of
// line, #IF blocks, an include file, a plain binary file and a bitmap beside the source.
std::string deterministic_source() {
  const std::string dir = testing_support::test_directory().string() + "/";
  return "; every run the same\n"
         "        ORG     &H7000\n"
         "        START   MAIN\n"
         "N:      EQU     LAST-MAIN       ; defined from labels further down\n"
         "MAIN:   DW      MAIN,TABLE,N    ; addresses\n"
         "TABLE:  DB      1,2,3,4,5,'AB'\n"
         "        DS      7\n"
         "CODE:   PRE     IX,TABLE\n"
         "        LD      $6,N\n"
         "LOOP:   LDI     $4,(IX+$5)\n"
         "        ADW     $2,$4\n"
         "        SB      $6,1\n"
         "        JR      NZ,LOOP         ; backward\n"
         "        JP      DONE            ; forward\n"
         "#IF TABLE-MAIN\n"
         "        CAL     CODE\n"
         "#ELSE\n"
         "        DB      &HFF\n"
         "#ENDIF\n"
         "#IF 0\n"
         "        DB      &HEE\n"
         "#ENDIF\n"
         "DONE:   RTN\n"
         "        #EJECT\n"
         "WORDS:  DW      &H1234,TABLE+2\n"
         "        #INCLUDE (" +
         dir +
         "sub.inc)\n"
         "BIN:    #INCBIN (" +
         dir +
         "data.bin)\n"
         "PIC:    #INCBIN (" +
         dir +
         "pic.bmp)\n"
         "        #NOLIST\n"
         "HIDDEN: DB      9\n"
         "        #LIST\n"
         "LAST:   DB      \"END\"\n";
}

void write_deterministic_files(const fs::path& dir) {
  std::ofstream(dir / "sub.inc", std::ios::binary) << "SUB:    LDW     $2,WORDS\n        RTN\n";
  std::ofstream(dir / "data.bin", std::ios::binary) << std::string("\x00\x01\xfe\xff\x1a", 5);
  testing_support::BitmapLayout picture;
  picture.rows = {"#......#", ".#....#.", "..#..#..", "...##...", "...##...",
                  "..#..#..", ".#....#.", "#......#", "########"};
  std::ofstream(dir / "pic.bmp", std::ios::binary) << testing_support::make_bitmap(picture);
}

TEST(Determinism, TwoRunsGiveTheSameFiles) {
  for (const OutputFormat format :
       {OutputFormat::Basic, OutputFormat::Pbf, OutputFormat::Ql, OutputFormat::Pascal}) {
    for (const bool tab : {false, true}) {
      for (const bool word_mode : {false, true}) {
        Options options;
        options.output_format = format;
        options.tab_listing = tab;
        options.word_mode = word_mode;
        options.relocation = true;
        SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(format) << " tab " << tab
                                        << " word " << word_mode);
        const RunResult first =
            assemble(deterministic_source(), options, {}, write_deterministic_files);
        const RunResult second =
            assemble(deterministic_source(), options, {}, write_deterministic_files);
        ASSERT_EQ(first.status, 0) << first.console;
        EXPECT_EQ(first.console, second.console);
        EXPECT_EQ(first.files, second.files);
        // The source and its three files, listing, object, relocation table.
        EXPECT_EQ(first.files.size(), 7u);
        EXPECT_NE(first.console.find("NO ERRORS FOUND"), std::string::npos) << first.console;
      }
    }
  }
}

}  // namespace
}  // namespace hdas
