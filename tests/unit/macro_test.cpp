// Macros: the expansion text, whole runs that define and use macros, their listing and
// their errors.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "hd61700/forms.h"
#include "hd61700/matcher.h"
#include "run_source.h"
#include "source/macro_table.h"

namespace hdas {
namespace {

namespace fs = std::filesystem;
using testing_support::assemble;
using testing_support::RunResult;

TEST(MacroExpansion, ArgumentsAndNumbersInTheBody) {
  Macro m;
  m.parameters = {"A", "AB", "X"};
  m.body = {" LD \\AB,\\A", "L\\@: JR L\\@ ; \\X and \\Y and \\\\", "", " DB \\Xtra"};
  const std::string_view arguments[] = {"$1", "$2"};
  // The longest name fits: \AB is AB, not A followed by "B". A name without a parameter
  // and any other backslash stay; a parameter without an argument is empty.
  EXPECT_EQ(expand_macro_body(m, arguments, 2, 7),
            " LD $2,$1\nL0007: JR L0007 ;  and \\Y and \\\\\n\n DB tra\n");
  EXPECT_EQ(expand_macro_body(m, arguments, 2, 12345).substr(10, 6), "L12345");
}

TEST(MacroExpansion, ParameterNames) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(check_macro_parameters(Names{}), Ok);
  EXPECT_EQ(check_macro_parameters(Names{"A", "b_2", "@X"}), Ok);
  EXPECT_EQ(check_macro_parameters(Names{"A", "A"}), IllegalMacroParameter);
  EXPECT_EQ(check_macro_parameters(Names{"1A"}), IllegalMacroParameter);
  EXPECT_EQ(check_macro_parameters(Names{""}), IllegalMacroParameter);
  EXPECT_EQ(check_macro_parameters(Names(16, "P")), IllegalMacroParameter);  // repeated
  Names sixteen;
  for (int k = 0; k < 16; ++k) sixteen.push_back("P" + std::to_string(k));
  EXPECT_EQ(check_macro_parameters(sixteen), Ok);
  sixteen.push_back("P16");
  EXPECT_EQ(check_macro_parameters(sixteen), IllegalMacroParameter);
}

// No macro may take a name that some dialect reads as a mnemonic.
TEST(MacroNames, EveryMnemonicOfEveryDialectIsTaken) {
  const InstructionForms forms;
  for (const Dialect dialect : Dialects) {
    for (const std::string& name : forms.mnemonics(dialect)) {
      EXPECT_TRUE(is_mnemonic_name(name)) << name << " in " << dialect_name(dialect);
    }
  }
  for (const std::string_view name : {"PUSH2", "SAVE", "LDX", "A", "", "LDWX", "LDWWW"}) {
    EXPECT_FALSE(is_mnemonic_name(name)) << name;
  }
}

// The object text of a run, which must have succeeded.
std::string object_text(const std::string& source) {
  const RunResult run = assemble(source);
  EXPECT_EQ(run.status, 0) << source << run.console;
  const auto found = run.files.find("t.bas");
  return found == run.files.end() ? std::string() : found->second;
}

// Each program with macros gives the bytes of the same program written out by hand.
TEST(Macros, AssembleLikeTheirExpansionByHand) {
  const struct {
    std::string with_macros;
    std::string by_hand;
  } cases[] = {
      // Arguments as register, expression, index form and string.
      {" ORG &H7000\nM: #MACRO R,V,D,S\n LD \\R,\\V\n LD \\R,(IX+\\D)\n DB \\S,\\V+1\n#ENDM\n"
       " M $3,2*5,&H10,\"A;B\"\n M $4,'x',3,'q'\n",
       " ORG &H7000\n LD $3,2*5\n LD $3,(IX+&H10)\n DB \"A;B\",2*5+1\n"
       " LD $4,'x'\n LD $4,(IX+3)\n DB 'q','x'+1\n"},
      // A label per use, the labels of the program reached forward and back.
      {" ORG &H7000\nWAIT: #MACRO N\n LD $1,\\N\nL\\@: SB $1,1\n JR NZ,L\\@\n JP END\n#ENDM\n"
       "BEGIN: WAIT 3\n WAIT 4\n JP BEGIN\nEND: RTN\n",
       " ORG &H7000\nBEGIN: LD $1,3\nL0001: SB $1,1\n JR NZ,L0001\n JP END\n"
       " LD $1,4\nL0002: SB $1,1\n JR NZ,L0002\n JP END\n JP BEGIN\nEND: RTN\n"},
      // A macro that uses another, and #IF on an argument.
      {" ORG &H7000\nLOAD: #MACRO R,V\n#IF \\V>255\n LDW \\R,\\V\n#ELSE\n LD \\R,\\V\n#ENDIF\n"
       "#ENDM\nPAIR: #MACRO V\n LOAD $1,\\V\n LOAD $2,\\V*100\n#ENDM\n PAIR 2\n PAIR 3\n",
       " ORG &H7000\n LD $1,2\n LD $2,200\n LD $1,3\n LDW $2,300\n"},
      // Names compared in any case, a label on the using line, a missing argument.
      {" ORG &H7000\nPut: #MACRO A,B\n DB 1\\B,\\A\n#ENDM\nX: put 7\n PUT 8,2\n DW X\n",
       " ORG &H7000\nX: DB 1,7\n DB 12,8\n DW X\n"},
  };
  for (const auto& c : cases) {
    const std::string expected = object_text(c.by_hand);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(object_text(c.with_macros), expected) << c.with_macros;
  }
}

// A body may include a file, whose lines are numbered as its own; the listing shows every
// expanded line with the using line's number and "+".
TEST(Macros, ListingOfAnExpansionWithAnIncludedFile) {
  const std::string inc = (testing_support::test_directory() / "part.inc").string();
  const std::string source =
      " ORG &H7000\nM: #MACRO V\n DB \\V\n #INCLUDE (" + inc + ")\n#ENDM\nL: M 5\n NOP\n";
  const RunResult run = assemble(source, {}, {}, [](const fs::path& dir) {
    std::ofstream(dir / "part.inc", std::ios::binary) << " DB 9\n";
  });
  ASSERT_EQ(run.status, 0) << run.console;
  const std::string& lst = run.files.at("t.lst");
  const std::string expected =
      "00002:7000            M:           #MACRO  V\r\n"
      "00003:7000             DB \\V\r\n"
      "00004:7000             #INCLUDE (" +
      inc +
      ")\r\n"
      "00005:7000                         #ENDM   \r\n"
      "00006:7000            L:           M       5\r\n"
      "00006+7000  05                     DB      5\r\n"
      "00006+7001                         #INCLUDE(" +
      inc +
      ")\r\n"
      "00001:7001  09                     DB      9\r\n"
      "00002:7002            \r\n"
      "00007:7002  F8                     NOP     \r\n"
      "00008:7003            \r\n";
  EXPECT_NE(lst.find(expected), std::string::npos) << lst;
}

TEST(Macros, SkippedDefinitionsAreNotMade) {
  // The #IF inside the skipped definition names a parameter: it is not evaluated.
  const std::string skipped = " ORG 0\n#IF 0\nM: #MACRO A\n#IF \\A\n NOP\n#ENDIF\n#ENDM\n#ENDIF\n";
  EXPECT_EQ(assemble(skipped + " NOP\n").status, 0);
  EXPECT_EQ(assemble(skipped + " M 1\n").status, OperationTypeMismatch);
  // Pass 2 meets the definitions again: no redefinition, and the uses give what pass 1
  // measured.
  EXPECT_EQ(assemble(" ORG 0\nM: #MACRO\n DB 1\n#ENDM\n M\n M\n").status, 0);
}

TEST(Macros, Errors) {
  const std::string deep = "R: #MACRO N\n DB \\N\n R \\N+1\n#ENDM\n R 0\n";
  const std::string long_body = "B: #MACRO\n" + std::string(1000, '\n') + "#ENDM\n";
  std::string many_uses;
  for (int k = 0; k < 1001; ++k) many_uses += " B\n";
  const struct {
    std::string source;  // after " ORG 0\n"
    Error error;
    int line;
  } cases[] = {
      {"LD: #MACRO\n#ENDM\n", MacroAlreadyDefined, 2},    // a mnemonic
      {"Db: #MACRO\n#ENDM\n", MacroAlreadyDefined, 2},    // a directive
      {"ocb: #MACRO\n#ENDM\n", MacroAlreadyDefined, 2},   // a mnemonic of EU
      {"LDDW: #MACRO\n#ENDM\n", MacroAlreadyDefined, 2},  // of KC
      {"M: #MACRO\n#ENDM\nm: #MACRO\n#ENDM\n", MacroAlreadyDefined, 4},
      {"#ENDM\n", IllegalMacroEndm, 2},
      {"M: #MACRO\nN: #MACRO\n#ENDM\n", IllegalMacroEndm, 3},
      {"M: #MACRO\n NOP\n", IllegalMacroEndm, 4},  // the source ends inside it
      {" #MACRO\n#ENDM\n", IllegalMacroEndm, 2},   // no name
      {deep, CouldNotNestMacro, 6},
      {long_body + many_uses, CouldNotNestMacro, 1004 + 1000},
      {"M: #MACRO A,A\n#ENDM\n", IllegalMacroParameter, 2},
      {"M: #MACRO A,1B\n#ENDM\n", IllegalMacroParameter, 2},
      {"M: #MACRO A,\n#ENDM\n", IllegalMacroParameter, 2},
      {"M: #MACRO A\n#ENDM\n M 1,2\n", IllegalMacroParameter, 4},
      {"M: #MACRO\n#ENDM X\n", IllegalOperand, 3},
      // #IF blocks stay balanced within an expansion.
      {"M: #MACRO\n#IF 1\n#ENDM\n M\n NOP\n", IllegalIfEndif, 5},
      {"M: #MACRO\n#ENDIF\n#ENDM\n#IF 1\n M\n#ENDIF\n", IllegalIfEndif, 6},
      // An error in an expanded line shows the using line's number.
      {"M: #MACRO\n NOP\n DB 300\n#ENDM\n NOP\n M\n", OperandRangeOver, 7},
  };
  for (const auto& c : cases) {
    const RunResult run = assemble(" ORG 0\n" + c.source);
    EXPECT_EQ(run.status, c.error) << c.source.substr(0, 80);
    const std::string line = "LINE:" + std::to_string(c.line) + " ERROR CODE:";
    EXPECT_NE(run.console.find(line), std::string::npos) << c.source.substr(0, 80) << run.console;
  }
}

}  // namespace
}  // namespace hdas
