// Whole runs in-process: failing outputs, and programs at the edges of the address space.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
    bool relocation;
    std::string console_end;
  } cases[] = {
      {"t.lst", false, false, " \nFile Create Error.\n"},
      {"t.lst", true, false, complete + "File Write Error.\n"},
      {"t.bas", false, false, complete + "File Create Error.\n"},
      {"t.bas", true, false, complete + "File Write Error.\n"},
      {"t.roc", false, true, " PASS 1 END \nRoc File Create Error.\n"},
      {"t.roc", true, true, complete + "File Write Error.\n"},
  };
  for (const Case& c : cases) {
    Options options;
    options.relocation = c.relocation;
    const RunResult run = assemble(" ORG 0\n DB 1\n", options, {}, [&](const fs::path& dir) {
      if (c.full_device) {
        fs::create_symlink("/dev/full", dir / c.blocked);
      } else {
        fs::create_directory(dir / c.blocked);
      }
    });
    EXPECT_EQ(run.status, 1) << c.blocked << c.full_device;
    EXPECT_TRUE(ends_with(run.console, c.console_end)) << run.console;
  }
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

TEST(Assembler, RelocationInAProgramThatEndsAtTheTopOfMemory) {
  Options options;
  options.relocation = true;
  const RunResult run = assemble(" ORG &HFF00\nL: DW L\n DS &HFE\n", options);
  EXPECT_EQ(run.status, 0) << run.console;
  EXPECT_EQ(run.files.at("t.roc"), "DW &H0000\r\nDW &HFFFF\r\nDW &H0000,&H0000\r\nDW &H010A\r\n");
}

}  // namespace
}  // namespace hdas
