// #IF, #ELSE and #ENDIF: which lines are assembled, which are listed in pass 2, and the
// errors with their lines.

#include "source/conditional.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_source.h"

namespace hdas {
namespace {

using testing_support::assemble;
using testing_support::RunResult;

// Runs passes over a source the way the driver does and notes, per line, whether pass 2
// lists it; the bytes of the DB lines that were assembled are collected.
class Conditional : public testing::Test {
 protected:
  // Runs one pass, where pass_number 0 is pass 1 and 1 is pass 2. Pass state, source position and
  // both result members start afresh, but symbols stay, so pass 2 sees what pass 1 defined. The
  // result is Ok at the end of the source, otherwise the first error, with `listed` holding one
  // entry for each line finished before it.
  Error run_pass(const std::string& source, int pass_number) {
    pass = PassState{};
    // Sources in the fixture's tests have no ORG line, so the pass starts as if one had been seen.
    pass.org_seen = true;
    sources = SourceStack{};
    sources.main.bytes.assign(source.begin(), source.end());
    context.current_pass = pass_number;
    bytes.clear();
    listed.clear();
    for (;;) {
      const Error e = process_statement(context, statement);
      if (e == EndOfSource) return Ok;
      if (e != Ok) return e;
      // The state is read after the statement was processed, so an #ELSE or #ENDIF that ends a
      // skip already counts as assembled, while a line inside a skipped block adds no bytes.
      if (pass.skip_state == 0) {
        bytes.append(statement.bytes.begin(), statement.bytes.begin() + statement.byte_count);
      }
      // This must come before the change from 1 to 2 below: the line that starts a skip leaves
      // state 1 and is still listed. With "#IF 0, DB 1, #ENDIF, DB 2" in pass 2 the states seen
      // here are 1, 2, 0, 0, which gives true, false, true, true.
      listed.push_back(pass.skip_state != 2);
      // Only pass 2 moves on to state 2, so in pass 1 no line is marked as unlisted and `listed`
      // tells nothing about the branches.
      if (pass_number == 1 && pass.skip_state == 1) pass.skip_state = 2;
    }
  }

  SymbolTable symbols;
  PassState pass;
  SourceStack sources;
  // Works on the three members above, so they are declared first, and run_pass resets them in
  // place rather than building a new context.
  StatementContext context{symbols, pass, sources, {}};
  Statement statement;
  std::string bytes;
  std::vector<bool> listed;
};

TEST_F(Conditional, BranchesAndTheirListing) {
  struct Case {
    const char* name;
    std::string source;
    std::string bytes;
    std::vector<bool> listed;  // pass 2, one per line
  } cases[] = {
      {"false branch",
       "#IF 0\n DB 1\n DB 2\n#ELSE\n DB 3\n#ENDIF\n DB 4\n",
       "\3\4",
       {true, false, false, true, true, true, true}},
      {"true branch",
       "#IF 1\n DB 1\n#ELSE\n DB 2\n DB 3\n#ENDIF\n",
       "\1",
       {true, true, true, false, false, true}},
      {"no #ELSE", "#IF 0\n DB 1\n#ENDIF\n DB 2\n", "\2", {true, false, true, true}},
      {"second #ELSE switches back",
       "#IF 1\n DB 1\n#ELSE\n DB 2\n#ELSE\n DB 3\n#ENDIF\n",
       "\1\3",
       {true, true, true, false, true, true, true}},
      {"nested inside a skipped block",
       "#IF 0\n#IF 1\n DB 1\n#ELSE\n DB 2\n#ENDIF\n DB 3\n#ELSE\n DB 4\n#ENDIF\n",
       "\4",
       {true, false, false, false, false, false, false, true, true, true}},
      {"skipped block nested in an assembled one",
       "#IF 1\n DB 1\n#IF 0\n DB 2\n#ENDIF\n DB 3\n#ENDIF\n",
       "\1\3",
       {true, true, true, false, true, true, true}},
      {"#ELSE that starts skipping, with a block inside",
       "#IF 1\n#ELSE\n#IF 1\n DB 1\n#ENDIF\n DB 2\n#ENDIF\n DB 3\n",
       "\3",
       {true, true, false, false, false, false, true, true}},
      {"any case", "#if 0\n DB 1\n#Else\n DB 2\n#endIF\n", "\2", {true, false, true, true, true}},
      {"condition from an earlier symbol",
       "N: EQU 2\n#IF N-2\n DB 1\n#ELSE\n DB 2\n#ENDIF\n",
       "\2",
       {true, true, false, true, true, true}},
      // Inside a skipped block only the directives count, wherever a "#" stands.
      {"# in the skipped lines",
       "#IF 0\n DB 1 ; #ENDIF in a comment\n#IF 1\n DB 2\n#ENDIF\n DB '#'\n#ENDIF\n DB 4\n",
       "\4",
       {true, false, false, false, false, false, true, true}},
      // A skipped line defines nothing and opens nothing.
      {"skipped label, EQU and #INCLUDE",
       "#IF 0\nL: DB 1\nN: EQU 1\n #INCLUDE (/no/such/file)\n#ENDIF\nL: DB 2\n",
       "\2",
       {true, false, false, false, true, true}},
  };
  for (const Case& c : cases) {
    // Cleared once per case and not between its passes: labels from one case must not reach the
    // next, but pass 2 needs those of pass 1.
    symbols.clear();
    for (const int pass_number : {0, 1}) {
      ASSERT_EQ(run_pass(c.source, pass_number), Ok) << c.name;
      EXPECT_EQ(bytes, c.bytes) << c.name << " pass " << pass_number;
      EXPECT_EQ(pass.if_depth, 0) << c.name;
      EXPECT_EQ(pass.skip_state, 0) << c.name;
    }
    // Holds the result of pass 2, the last one run, since each pass empties the vector first.
    EXPECT_EQ(listed, c.listed) << c.name;
  }
}

// The inner condition is still evaluated and stacked inside the skipped block, outermost first,
// without changing the skip state. Reaching the end with two blocks open is Ok at this level; a
// complete run reports it as an error.
TEST_F(Conditional, SkipStateStaysOneInPass1) {
  ASSERT_EQ(run_pass("#IF 0\n#IF 1\n DB 1\n", 0), Ok);
  EXPECT_EQ(pass.skip_state, 1);
  EXPECT_EQ(pass.if_depth, 2);
  EXPECT_EQ(pass.condition_stack[0], 0);
  EXPECT_EQ(pass.condition_stack[1], 1);
}

// Depth counts skipped blocks as well as assembled ones, so the limit is the same for both.
TEST_F(Conditional, OpenBlocksUpTo254) {
  std::string source;
  for (int i = 0; i < 254; ++i) source += "#IF 1\n";
  source += " DB 7\n";
  for (int i = 0; i < 254; ++i) source += "#ENDIF\n";
  EXPECT_EQ(run_pass(source, 0), Ok);
  EXPECT_EQ(bytes, "\7");
  // A 255th open block is refused, also inside a skipped block.
  for (const char* innermost : {"#IF 1\n", "#IF 0\n"}) {
    std::string deeper;
    for (int i = 0; i < 254; ++i) deeper += innermost;
    EXPECT_EQ(run_pass(deeper + "#IF 1\n", 0), IllegalIfEndif);
    // The refused #IF returns before its line is noted and leaves the depth as it was, so both
    // stay at 254.
    EXPECT_EQ(listed.size(), 254u);
    EXPECT_EQ(pass.if_depth, 254);
  }
}

TEST(ConditionalRuns, Errors) {
  struct Case {
    std::string source;
    std::string error_line;
    bool pass2;
  } cases[] = {
      {"L: #IF 1\n#ENDIF\n", "LINE:1 ERROR CODE:009 Illegal Operand", false},
      {"#IF 1,2\n#ENDIF\n", "LINE:1 ERROR CODE:009 Illegal Operand", false},
      {"#IF\n#ENDIF\n", "LINE:1 ERROR CODE:009 Illegal Operand", false},
      {"#IF 1\n#ELSE 1\n#ENDIF\n", "LINE:2 ERROR CODE:009 Illegal Operand", false},
      {"#IF 1\nL: #ELSE\n#ENDIF\n", "LINE:2 ERROR CODE:009 Illegal Operand", false},
      {"#IF 1\n#ENDIF 1\n", "LINE:2 ERROR CODE:009 Illegal Operand", false},
      {"#IF 1\nL: #ENDIF\n", "LINE:2 ERROR CODE:009 Illegal Operand", false},
      {" ORG 0\n#ENDIF\n", "LINE:2 ERROR CODE:023 Illegal [#if] - [#endif]", false},
      {"#ELSE\n", "LINE:1 ERROR CODE:023 Illegal [#if] - [#endif]", false},
      {"#IF 1\n#ENDIF\n#ENDIF\n", "LINE:3 ERROR CODE:023 Illegal [#if] - [#endif]", false},
      // A block left open is reported after the last line of the main file.
      {"#IF 1\n ORG 0\n DB 1\n", "LINE:4 ERROR CODE:023 Illegal [#if] - [#endif]", false},
      {"#IF 0\n#ELSE\n", "LINE:3 ERROR CODE:023 Illegal [#if] - [#endif]", false},
      // The condition may use only symbols defined above it, in pass 1 too.
      {"#IF X\n#ENDIF\nX: EQU 1\n", "LINE:1 ERROR CODE:015 Undefined LABEL", false},
      {"#IF 0\n#IF X\n#ENDIF\n#ENDIF\n", "LINE:2 ERROR CODE:015 Undefined LABEL", false},
      {"#IF 1/0\n#ENDIF\n", "LINE:1 ERROR CODE:022 Could Not Calculate", false},
      // A skipped line is still read and split.
      {"#IF 0\n DB \"A\n#ENDIF\n", "LINE:2 ERROR CODE:012 Illegal ['']or[(]or[)]", false},
      {"#IF 0\n DB (1\n#ENDIF\n", "LINE:2 ERROR CODE:012 Illegal ['']or[(]or[)]", false},
      {"#IF 0\n" + std::string(300, 'A') + "\n#ENDIF\n",
       "LINE:2 ERROR CODE:003 Line Length is Too Long", false},
      {"#IF 0\n DB 'A\n#ENDIF\n", "LINE:2 ERROR CODE:012 Illegal ['']or[(]or[)]", false},
      {"#IF 0\n DB 1)\n#ENDIF\n", "LINE:2 ERROR CODE:012 Illegal ['']or[(]or[)]", false},
      {"#IF 0\nA: B: DB 1\n#ENDIF\n", "LINE:2 ERROR CODE:014 LABEL Type Mismatch", false},
      {"#IF 0\n DB 1,X:\n#ENDIF\n", "LINE:2 ERROR CODE:009 Illegal Operand", false},
      {"#IF 0\nLABEL_OF_17_CHARS: DB 1 ; long\n#ENDIF\n",
       "LINE:2 ERROR CODE:005 LABEL Length is Too Long", false},

  };
  for (const Case& c : cases) {
    const RunResult run = assemble(c.source);
    // The expected exit status is taken from the message itself: the three digits after "CODE:",
    // so "023" gives 23.
    const int code = std::stoi(c.error_line.substr(c.error_line.find("CODE:") + 5, 3));
    EXPECT_EQ(run.status, code) << c.source;
    EXPECT_TRUE(run.console.ends_with(c.error_line + "\n")) << run.console;
    // The pass 1 end message appears only if that pass finished, so false in `pass2` demands that
    // the error stops the run in pass 1.
    EXPECT_EQ(run.console.find(" PASS 1 END ") != std::string::npos, c.pass2) << c.source;
  }
}

// A definition given to the run counts as defined above the first line, so #IF can use it in pass
// 1. Without it, MODE is an undefined label and the run fails with that status instead of taking
// the #ELSE branch.
TEST(ConditionalRuns, CommandLineDefinitionChoosesTheBranch) {
  const std::string source = " ORG 0\n#IF MODE\n DB 1\n#ELSE\n DB 2\n#ENDIF\n";
  EXPECT_TRUE(assemble(source, {}, {{"MODE", "1"}}).files["t.bas"].find("DATA 01,01") !=
              std::string::npos);
  EXPECT_TRUE(assemble(source, {}, {{"MODE", "0"}}).files["t.bas"].find("DATA 02,02") !=
              std::string::npos);
  EXPECT_EQ(assemble(source).status, UndefinedLabel);
}

}  // namespace
}  // namespace hdas
