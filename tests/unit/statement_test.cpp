// Statement processing through whole runs: which lines make statements, how the sources
// end, and what each pass defines.

#include "source/statement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "run_source.h"

namespace hdas {
namespace {

using testing_support::assemble;
using testing_support::RunResult;

// A run that also leaves its bytes in t.bin.
RunResult assemble_bytes(const std::string& source) {
  Options options;
  options.raw_image = true;
  return assemble(source, options);
}

// The listing's statement lines, without the title and the summary.
std::string statement_lines(const RunResult& run) {
  const std::string& listing = run.files.at("t.lst");
  const std::size_t start = listing.find('\n') + 1;
  return listing.substr(start, listing.find("\r\nASSEMBLY COMPLETE") - start);
}

TEST(StatementProcessing, LinesWithoutAStatementChangeNothing) {
  const RunResult run = assemble("\n   \t\n; comment\n");
  ASSERT_EQ(run.status, 0) << run.console;
  EXPECT_EQ(statement_lines(run),
            "00001:0000            \r\n00002:0000            \r\n"
            "00003:0000            ; comment\r\n00004:0000            \r\n");
  EXPECT_EQ(run.files.count("t.bas"), 0u);
  EXPECT_NE(run.files.at("t.lst").find(" END ADDRESS     = FFFFh"), std::string::npos);
}

TEST(StatementProcessing, LastLineOfTheMainFileWithoutLineEnd) {
  const RunResult run = assemble_bytes(" ORG 16\nA: DB 1,2");
  ASSERT_EQ(run.status, 0) << run.console;
  EXPECT_EQ(run.files.at("t.bin"), "\1\2");
  EXPECT_NE(run.files.at("t.lst").find(" END ADDRESS     = 0011h"), std::string::npos);
}

TEST(StatementProcessing, CtrlZEndsTheLineAndReadingGoesOn) {
  // An empty line ended by 0x1A ends the source.
  const RunResult run = assemble_bytes(" ORG 0\n DB 1\x1a DB 2\n\x1a DB 3\n");
  ASSERT_EQ(run.status, 0) << run.console;
  EXPECT_EQ(run.files.at("t.bin"), "\1\2");
}

// Its last line is assembled even when a 0x1A ends it before the real end; the file's end
// is a statement of its own, numbered after that line, and the main file's numbering goes
// on after the #INCLUDE line.
TEST(StatementProcessing, IncludedFileKeepsItsUnterminatedLastLine) {
  const std::string sub = (testing_support::test_directory() / "sub.inc").string();
  const RunResult run = testing_support::assemble(
      " ORG 0\n #INCLUDE (" + sub + ")\n DB 9\n", {}, {}, [](const std::filesystem::path& dir) {
        std::ofstream(dir / "sub.inc", std::ios::binary) << "A: DB 1\nB: DB 2\x1a C: DB 3\n";
      });
  ASSERT_EQ(run.status, 0) << run.console;
  EXPECT_EQ(statement_lines(run),
            "00001:0000                         ORG     0\r\n"
            "00002:0000                         #INCLUDE(" +
                sub +
                ")\r\n"
                "00001:0000  01        A:           DB      1\r\n"
                "00002:0001  02        B:           DB      2\r\n"
                "00003:0002            \r\n"
                "00003:0002  09                     DB      9\r\n"
                "00004:0003            \r\n");
  EXPECT_EQ(run.files.at("t.lst").find(" C "), std::string::npos);  // C stood after the end
}

// Labels are defined in the first pass; the second defines only an EQU left undefined.
// A CR inside a line is dropped, also from its label.
TEST(StatementProcessing, WhatEachPassDefines) {
  const RunResult run = assemble(" ORG 0\n  L1: DB 1\nE: EQU F+1\nF:\tEQU L1\nL\r3: DB 2\n");
  ASSERT_EQ(run.status, 0) << run.console;
  const std::string& listing = run.files.at("t.lst");
  EXPECT_NE(listing.find(" L1              :   0000h     A | F               :   0000h      A\r\n"
                         " L3              :   0001h     A | E               :   0001h      A\r\n"),
            std::string::npos)
      << listing;
}

TEST(DirectiveTables, Lookups) {
  EXPECT_EQ(lookup_pseudo_op("EQU"), KindEqu);
  EXPECT_EQ(lookup_pseudo_op("#EU"), KindEu);
  EXPECT_EQ(lookup_pseudo_op("equ"), 128);  // callers upper-case first
  EXPECT_EQ(lookup_pseudo_op("#IF"), 128);
  EXPECT_EQ(lookup_conditional("#ENDIF"), CondEndif);
  EXPECT_EQ(lookup_conditional("ORG"), CondNone);
}

}  // namespace
}  // namespace hdas
