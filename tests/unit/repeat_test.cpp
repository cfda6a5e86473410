// Repeat blocks, the tests for empty arguments, the argument count and #EXITM: the texts
// put together, whole runs against their expansions by hand, the listing and the errors.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "run_source.h"
#include "source/macro_table.h"

namespace hdas {
namespace {

namespace fs = std::filesystem;
using testing_support::assemble;
using testing_support::RunResult;

TEST(RepeatText, IndexAndNumberOutsideInnerBlocks) {
  RepeatBlock block;
  block.lines = {"L\\#: DB \\#,\\@ ; \\A \\\\ \\", "#REPT \\#", " DB \\# \\@", "#ENDR"};
  block.inner = {false, false, true, true};
  block.expansion_number = 7;
  // The block's own lines get the index and the number; an inner block's keep theirs, as
  // does any other backslash (also one at the end of a line).
  EXPECT_EQ(block.repetition_text(12),
            "L12: DB 12,0007 ; \\A \\\\ \\\n#REPT 12\n DB \\# \\@\n#ENDR\n");
}

TEST(RepeatText, ArgumentCountInAMacroBody) {
  Macro m;
  m.parameters = {"A"};
  m.body = {" DB \\#,\\A", "#REPT \\#", " DB \\#,\\A", "#ENDR"};
  m.repeated = {false, false, true, true};
  const std::string_view arguments[] = {"9"};
  // Inside the body's repeat block "\#" is left for the block; "\A" is put in everywhere.
  EXPECT_EQ(expand_macro_body(m, arguments, 1, 3), " DB 1,9\n#REPT 1\n DB \\#,9\n#ENDR\n");
}

// The object text of a run, which must have succeeded.
std::string object_text(const std::string& source) {
  const RunResult run = assemble(source);
  EXPECT_EQ(run.status, 0) << source << run.console;
  const auto found = run.files.find("t.bas");
  return found == run.files.end() ? std::string() : found->second;
}

std::string table_by_hand(int size) {
  std::string text;
  for (int k = 0; k < size; ++k) text += " DB " + std::to_string(k) + "\n";
  return text;
}

// Each program gives the bytes of the same program written out by hand.
TEST(RepeatBlocks, AssembleLikeTheirExpansionByHand) {
  const struct {
    std::string with_blocks;  // after " ORG &H7000\n"
    std::string by_hand;
  } cases[] = {
      // 0, 1 and 3 repetitions; the index in data and in labels, reached from outside.
      {"#REPT 0\n DB 9\n#ENDR\n#rept 1\n DB 8\n#endr\n#REPT 3\nL\\#: DB \\#*2\n#ENDR\n"
       " DW L2\n",
       " DB 8\nL0: DB 0\nL1: DB 2\nL2: DB 4\n DW L2\n"},
      // A table of 256 bytes, the count an expression of an earlier symbol.
      {"N: EQU 128\n#REPT N*2\n DB \\#\n#ENDR\n", "N: EQU 128\n" + table_by_hand(256)},
      // Nested blocks: each has its own index, the outer one's in the inner #REPT line.
      {"#REPT 3\n#REPT \\#\n DB &H10+\\#\n#ENDR\n DB &H20+\\#\n#ENDR\n",
       " DB &H20\n DB &H10\n DB &H21\n DB &H10\n DB &H11\n DB &H22\n"},
      // "\@": one number for all repetitions, counted with the macros' uses; an inner
      // block takes one each time it is read.
      {"M: #MACRO\nX\\@: DB 1\n#ENDM\n M\n#REPT 2\nR\\@_\\#: DB 2\n#REPT 1\nI\\@: DB "
       "3\n#ENDR\n#ENDR\n"
       " M\n",
       "X0001: DB 1\nR0002_0: DB 2\nI0003: DB 3\nR0002_1: DB 2\nI0004: DB 3\nX0005: DB 1\n"},
      // A block in a macro's body repeats as often as an argument says; macro uses and
      // #IF in a block; a block inside a skipped branch is skipped.
      {"FILL: #MACRO N,V\n#REPT \\N\n#IF \\#=1\n DB \\V+1\n#ELSE\n DB \\V\n#ENDIF\n#ENDR\n#ENDM\n"
       "#REPT 2\n FILL \\#+1,5\n#ENDR\n#IF 0\n#REPT 4\n NOP\n#ENDR\n#ENDIF\n",
       " DB 5\n DB 5\n DB 6\n"},
      // #IFB and #IFNB: a missing, an empty, a blank and a given argument; inside a
      // skipped branch they still pair with their #ENDIF.
      {"OPT: #MACRO A,B\n#IFB \\B\n DB \\A\n#ELSE\n DB \\A,\\B\n#ENDIF\n#IFNB \\B ; a comment\n"
       " NOP\n#ENDIF\n#ENDM\n OPT 1\n OPT 2,\n OPT 3,   \n OPT 4,5\n"
       "#IF 0\n#IFB\n DB 6\n#ENDIF\n DB 7\n#ENDIF\n",
       " DB 1\n DB 2\n DB 3\n DB 4,5\n NOP\n"},
      // "\#" in a macro body: the arguments given, counted by position (an empty field
      // before or after a comma is an empty argument).
      {"C: #MACRO P0,P1,P2,P3,P4,P5,P6,P7,P8,P9,P10,P11,P12,P13,P14,P15\n DB \\#\n#ENDM\n"
       "S: #MACRO A,B\n DB \\#,1\\A,2\\B\n#ENDM\n"
       " C\n C 7\n C 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n C ,\n S ,5\n S 5,\n S ,\n",
       " DB 0\n DB 1\n DB 16\n DB 2\n DB 2,1,25\n DB 2,15,2\n DB 2,1,2\n"},
      // #EXITM from inside #IF blocks, in an expansion and in a repeat block (the rest of
      // its repetitions too); an expansion that ends with it leaves no #IF open.
      {"F: #MACRO N\n DB 1\n#IF \\N=0\n#IF 1\n #EXITM\n#ENDIF\n#ENDIF\n DB 2\n#ENDM\n"
       " F 0\n F 1\n#REPT 10\n#IF \\#=3\n #exitm\n#ENDIF\n DB &H30+\\#\n#ENDR\n DB &HFF\n",
       " DB 1\n DB 1\n DB 2\n DB &H30\n DB &H31\n DB &H32\n DB &HFF\n"},
  };
  for (const auto& c : cases) {
    const std::string expected = object_text(" ORG &H7000\n" + c.by_hand);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(object_text(" ORG &H7000\n" + c.with_blocks), expected) << c.with_blocks;
  }
}

// The block's lines as written, then each repetition with the #REPT line's number and
// "+" (the using line's inside an expansion); the lines after the block go on counting,
// also in an included file that holds one.
TEST(RepeatBlocks, Listing) {
  const std::string inc = (testing_support::test_directory() / "r.inc").string();
  const std::string source =
      " ORG &H7000\n#REPT 2\n DB \\#\n#ENDR\nM: #MACRO\n#REPT 1\n NOP\n#ENDR\n#ENDM\n M\n"
      " #INCLUDE (" +
      inc + ")\n DB 9\n";
  const RunResult run = assemble(source, {}, {}, [](const fs::path& dir) {
    std::ofstream(dir / "r.inc", std::ios::binary) << "#REPT 1\n DB 7\n#ENDR\n DB 8\n";
  });
  ASSERT_EQ(run.status, 0) << run.console;
  const std::string& lst = run.files.at("t.lst");
  const std::string expected =
      "00002:7000                         #REPT   2\r\n"
      "00003:7000             DB \\#\r\n"
      "00004:7000                         #ENDR   \r\n"
      "00002+7000  00                     DB      0\r\n"
      "00002+7001  01                     DB      1\r\n"
      "00005:7002            M:           #MACRO  \r\n"
      "00006:7002            #REPT 1\r\n"
      "00007:7002             NOP\r\n"
      "00008:7002            #ENDR\r\n"
      "00009:7002                         #ENDM   \r\n"
      "00010:7002                         M       \r\n"
      "00010+7002                         #REPT   1\r\n"
      "00010+7002             NOP\r\n"
      "00010+7002                         #ENDR   \r\n"
      "00010+7002  F8                     NOP     \r\n"
      "00011:7003                         #INCLUDE(" +
      inc +
      ")\r\n"
      "00001:7003                         #REPT   1\r\n"
      "00002:7003             DB 7\r\n"
      "00003:7003                         #ENDR   \r\n"
      "00001+7003  07                     DB      7\r\n"
      "00004:7004  08                     DB      8\r\n"
      "00005:7005            \r\n"
      "00012:7005  09                     DB      9\r\n";
  EXPECT_NE(lst.find(expected), std::string::npos) << lst;
}

TEST(RepeatBlocks, Errors) {
  std::string deep;
  for (int k = 0; k < 33; ++k) deep += "#REPT 1\n";
  deep += " NOP\n";
  for (int k = 0; k < 33; ++k) deep += "#ENDR\n";
  const struct {
    std::string source;  // after " ORG 0\n"
    Error error;
    int line;  // on the console
  } cases[] = {
      {"#ENDR\n", IllegalReptEndr, 2},
      {"#REPT 2\n DB 1\n", IllegalReptEndr, 4},                 // the source ends inside the block
      {"M: #MACRO\n#REPT 2\n#ENDM\n M\n", IllegalReptEndr, 5},  // so does the body
      {"#REPT 2\n#REPT 2\n#ENDR\n", IllegalReptEndr, 5},
      {"#REPT 1\n #INCLUDE (@/r.inc)\n#ENDR\n", IllegalReptEndr, 3},  // and the file
      {"#REPT X\n#ENDR\nX: EQU 2\n", UndefinedLabel, 2},
      {"#REPT 1/0\n#ENDR\n", CouldNotCalculate, 2},
      {"#REPT\n#ENDR\n", IllegalOperand, 2},
      {"L: #REPT 1\n#ENDR\n", IllegalOperand, 2},
      {"#REPT 1\n#ENDR 1\n", IllegalOperand, 3},
      {"M: #MACRO\n #EXITM 1\n#ENDM\n M\n", IllegalOperand, 5},
      {"L: #IFB\n#ENDIF\n", IllegalOperand, 2},
      {" #EXITM\n", IllegalMacroEndm, 2},
      // In a file that an expansion includes, outside the expansion's own lines.
      {"M: #MACRO\n #INCLUDE (@/x.inc)\n#ENDM\n M\n", IllegalMacroEndm, 1},
      // A repeat block that holds a definition it does not end.
      {"#REPT 1\nM: #MACRO\n#ENDR\n NOP\n", IllegalMacroEndm, 2},
      // 65535 times 65535 lines reach the limit of a pass, early.
      {"#REPT 65535\n#REPT 65535\n DS 0\n#ENDR\n#ENDR\n", CouldNotNestMacro, 2},
      {deep, CouldNotNestMacro, 2},
      // #IF blocks balance within each repetition.
      {"#REPT 2\n#IF 1\n#ENDR\n#ENDIF\n", IllegalIfEndif, 2},
      {"#IF 1\n#REPT 2\n#ENDIF\n#ENDR\n", IllegalIfEndif, 3},
      {"M: #MACRO A\n DB \\A\n#ENDM\n M ,\n", IllegalMacroParameter, 5},
      // An error in a repetition shows the #REPT line's number.
      {" NOP\n#REPT 3\n DB 254+\\#\n#ENDR\n NOP\n", OperandRangeOver, 3},
  };
  const std::string dir = testing_support::test_directory().string();
  for (const auto& c : cases) {
    std::string source = " ORG 0\n" + c.source;
    if (const std::size_t at = source.find('@'); at != std::string::npos)
      source.replace(at, 1, dir);
    const RunResult run = assemble(source, {}, {}, [](const fs::path& dir) {
      std::ofstream(dir / "r.inc", std::ios::binary) << "#REPT 2\n DB 1\n";
      std::ofstream(dir / "x.inc", std::ios::binary) << " #EXITM\n";
    });
    EXPECT_EQ(run.status, c.error) << c.source.substr(0, 80);
    const std::string line = "LINE:" + std::to_string(c.line) + " ERROR CODE:";
    EXPECT_NE(run.console.find(line), std::string::npos) << c.source.substr(0, 80) << run.console;
  }
}

}  // namespace
}  // namespace hdas
