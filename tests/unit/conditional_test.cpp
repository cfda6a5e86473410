// #IF, #ELSE and #ENDIF: which lines are assembled, which are listed in pass 2, and the
// errors with their lines.

#include "source/conditional.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "run_source.h"

namespace hdas {
namespace {

using testing_support::assemble;
using testing_support::RunResult;

// A whole run of the source after " ORG 0": the bytes it assembles, and for each of the
// source's lines whether the listing shows it.
struct Assembled {
  int status = 0;
  std::string bytes;
  std::vector<bool> listed;
};

Assembled assemble_lines(const std::string& source) {
  Options options;
  options.raw_image = true;
  const RunResult run = assemble(" ORG 0\n" + source, options);
  Assembled out;
  out.status = run.status;
  if (const auto bin = run.files.find("t.bin"); bin != run.files.end()) out.bytes = bin->second;
  const std::size_t lines =
      static_cast<std::size_t>(std::count(source.begin(), source.end(), '\n'));
  out.listed.assign(lines, false);
  std::istringstream listing(run.files.count("t.lst") != 0 ? run.files.at("t.lst") : "");
  for (std::string line; std::getline(listing, line);) {
    if (line.size() < 6 || line[5] != ':') continue;
    const std::size_t number = std::stoul(line.substr(0, 5));
    if (number >= 2 && number - 2 < lines) out.listed[number - 2] = true;
  }
  return out;
}

TEST(Conditional, BranchesAndTheirListing) {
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
    const Assembled run = assemble_lines(c.source);
    ASSERT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.bytes, c.bytes) << c.name;
    EXPECT_EQ(run.listed, c.listed) << c.name;
  }
}

TEST(Conditional, OpenBlocksUpTo254) {
  std::string source;
  for (int i = 0; i < 254; ++i) source += "#IF 1\n";
  source += " DB 7\n";
  for (int i = 0; i < 254; ++i) source += "#ENDIF\n";
  const Assembled run = assemble_lines(source);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.bytes, "\7");
  // A 255th open block is refused, also inside a skipped block.
  for (const char* innermost : {"#IF 1\n", "#IF 0\n"}) {
    std::string deeper;
    for (int i = 0; i < 254; ++i) deeper += innermost;
    const RunResult refused = assemble(deeper + "#IF 1\n");
    EXPECT_EQ(refused.status, IllegalIfEndif);
    EXPECT_TRUE(refused.console.ends_with("LINE:255 ERROR CODE:023 Illegal [#if] - [#endif]\n"))
        << innermost;
  }
}

// The line that begins a skipped stretch is listed, the ones after it are not; an inner
// block's #ENDIF restores skipping without beginning it again.
TEST(Conditional, ConditionStack) {
  ConditionStack stack;
  stack.open(false, {{0, 1}, 0});
  EXPECT_TRUE(stack.skipping_began());
  stack.begin_line();
  EXPECT_TRUE(stack.skipping());
  EXPECT_FALSE(stack.skipping_began());
  stack.open(true, {{0, 3}, 0});  // inside a skipped block: skipped whatever its condition
  stack.begin_line();
  stack.flip();  // the enclosing block is skipped: nothing changes
  EXPECT_TRUE(stack.skipping());
  stack.close();
  EXPECT_TRUE(stack.skipping());
  EXPECT_FALSE(stack.skipping_began());
  EXPECT_EQ(stack.depth(), 1);
  EXPECT_EQ(stack.innermost().at.line, 1);
  stack.flip();  // #ELSE
  EXPECT_FALSE(stack.skipping());
  stack.flip();  // a second #ELSE begins skipping again
  EXPECT_TRUE(stack.skipping_began());
  stack.close();
  EXPECT_FALSE(stack.skipping());
  EXPECT_EQ(stack.depth(), 0);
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
