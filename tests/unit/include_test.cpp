// #INCLUDE: the operand, nesting up to its limit, per-file numbering, and the files a run
// records as opened.

#include "source/include.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_source.h"

namespace hdas {
namespace {

namespace fs = std::filesystem;
using testing_support::assemble;
using testing_support::RunResult;

// Each line goes through the splitter first and then the name parser, as in a real statement. The
// order of the parser's checks shows in the short operands: fewer than three characters, such as
// "()" or "ab", is an invalid name, while "abc" is long enough but has no parentheses and is an
// illegal operand. "(a)" is the shortest valid form.
TEST(ParenthesisedFileName, Forms) {
  struct Case {
    const char* line;
    Error error;
    const char* name;
  } cases[] = {
      {" #INCLUDE", IllegalOperand, ""},
      {" #INCLUDE ()", InvalidIncludeFileName, ""},
      {" #INCLUDE ab", InvalidIncludeFileName, ""},
      {" #INCLUDE abc", IllegalOperand, ""},
      {" #INCLUDE (abc", IllegalQuoteOrParen, ""},  // the splitter finds the open "("
      {" #INCLUDE abc)", IllegalQuoteOrParen, ""},
      {" #INCLUDE (a)", Ok, "a"},
      {" #INCLUDE(Sub/File.Inc)", Ok, "Sub/File.Inc"},  // as written, case kept
      {" #INCLUDE ( a b .inc )", Ok, "ab.inc"},         // the splitter drops the blanks
      {" #INCLUDE (a.inc),(b.inc)", Ok, "a.inc"},       // further operands are ignored
      {" #INCLUDE (a.inc)x", IllegalOperand, ""},
  };
  for (const Case& c : cases) {
    Fields fields;
    const Error split = split_fields(c.line, fields);
    std::string name;
    // The name is parsed only from fields that were split without error. In every failing case it
    // must stay empty.
    const Error e = split != Ok ? split : parenthesised_file_name(fields, name);
    EXPECT_EQ(e, c.error) << c.line;
    EXPECT_EQ(name, c.name) << c.line;
  }
}

class IncludeFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The suffix keeps these files apart from test_directory() itself, so a run started by
    // assemble does not share a directory with them.
    dir_ = testing_support::test_directory().string() + "-files";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Gives full paths, because the name in an #INCLUDE line is used exactly as written.
  std::string path(const std::string& name) const { return (fs::path(dir_) / name).string(); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }

  std::string dir_;
};

// Drives process_statement directly, without a whole run, so that the state at the moment of
// failure can be examined. Each copy of the file emits one byte and then includes itself: the
// 255th copy brings the location counter to 255, and its own #INCLUDE fails.
TEST_F(IncludeFiles, SelfInclusionStopsAtTheDepthLimit) {
  write("self.inc", " DB 1\n #INCLUDE (" + path("self.inc") + ")\n");
  SymbolTable symbols;
  PassState pass;
  pass.org_seen = true;
  SourceStack sources;
  const std::string main = " #INCLUDE (" + path("self.inc") + ")\n";
  // The main source is filled from memory; the included files come from disk.
  sources.main.bytes.assign(main.begin(), main.end());
  StatementContext context{symbols, pass, sources, {}};
  Statement statement;
  Error e = Ok;
  int line_index = 0;
  // The line count advances after a successful statement only, so line_index still holds the value
  // returned after the DB of the last file.
  while ((e = process_statement(context, statement)) == Ok)
    line_index = sources.advance_line_count();
  EXPECT_EQ(e, CouldNotNestInclude);
  EXPECT_EQ(sources.include_depth(), 255u);
  EXPECT_EQ(line_index, 1);  // the second line of the 255th file
  EXPECT_EQ(pass.location_counter, 255u);
  // The file was opened 255 times and is recorded once.
  EXPECT_EQ(sources.dependencies, std::vector<std::string>{path("self.inc")});
}

// The limit counts nested files and not repeated names, so a cycle through two files ends in the
// same error. Both files have a single line, hence LINE:1 whichever of them hits the limit.
TEST_F(IncludeFiles, SelfInclusionThroughAnotherFile) {
  write("a.inc", "#INCLUDE (" + path("b.inc") + ")\n");
  write("b.inc", "#INCLUDE (" + path("a.inc") + ")\n");
  const RunResult run = assemble("#INCLUDE (" + path("a.inc") + ")\n");
  EXPECT_EQ(run.status, CouldNotNestInclude);
  EXPECT_TRUE(run.console.ends_with("LINE:1 ERROR CODE:025 Could Not Nest Include\n"))
      << run.console;
}

TEST_F(IncludeFiles, Errors) {
  // The third line fails because 256 does not fit in a byte. It stands at address 1, after the one
  // byte from ORG 0, which is the 0001 in the expected listing line.
  write("bad.inc", " ORG 0\n DB 1\n DB 256\n");
  // A directory can exist under the right name and must still be refused as an include file.
  fs::create_directory(path("folder.inc"));
  struct Case {
    std::string source;
    std::string console_end;
  } cases[] = {
      {"#INCLUDE\n", "LINE:1 ERROR CODE:009 Illegal Operand\n"},
      {"#INCLUDE " + path("bad.inc") + "\n", "LINE:1 ERROR CODE:009 Illegal Operand\n"},
      {"#INCLUDE ()\n", "LINE:1 ERROR CODE:024 Invalid Include File Name\n"},
      {"\n#include (" + path("none.inc") + ")\n",
       "LINE:2 ERROR CODE:024 Invalid Include File Name\n"},
      {"#INCLUDE (" + path("folder.inc") + ")\n",
       "LINE:1 ERROR CODE:024 Invalid Include File Name\n"},
      {"#INCLUDE (/dev/zero)\n", "LINE:1 ERROR CODE:024 Invalid Include File Name\n"},
      // The name is used as written: no case change, no default extension.
      {"#INCLUDE (" + path("BAD.INC") + ")\n", "LINE:1 ERROR CODE:024 Invalid Include File Name\n"},
      {"#INCLUDE (" + path("bad") + ")\n", "LINE:1 ERROR CODE:024 Invalid Include File Name\n"},
      // An error inside an included file shows that file's own line number.
      {"\n#Include (" + path("bad.inc") + ")\n",
       "00003:0001                         DB      256\nLINE:3 ERROR CODE:017 Operand Range "
       "Over\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = assemble(c.source);
    EXPECT_NE(run.status, 0) << c.source;
    EXPECT_TRUE(run.console.ends_with(c.console_end)) << run.console;
  }
}

// Runs both passes by hand over a source that includes b.inc twice. The #INCBIN file is recorded
// as well, after a.inc, because it is reached while a.inc is being processed.
TEST_F(IncludeFiles, DependenciesAreRecordedOnceInTheOrderFirstOpened) {
  write("a.inc", " #INCBIN (" + path("t.bin") + ")\n");
  write("b.inc", "\n");
  write("t.bin", "x");
  SymbolTable symbols;
  PassState pass;
  SourceStack sources;
  const std::string main = " #INCLUDE (" + path("b.inc") + ")\n #INCLUDE (" + path("a.inc") +
                           ")\n #INCLUDE (" + path("b.inc") + ")\n";
  sources.main.bytes.assign(main.begin(), main.end());
  StatementContext context{symbols, pass, sources, {}};
  Statement statement;
  for (const int pass_number : {0, 1}) {
    // Each pass starts with a new state and with the source stack and the main text back at the
    // beginning; without the rewind, pass 2 would have no lines left to read. The context refers
    // to these objects, so it sees the new state without being rebuilt. The symbols are kept from
    // pass 1.
    pass = PassState{};
    sources.reset();
    sources.main.rewind();
    context.current_pass = pass_number;
    Error e = Ok;
    while ((e = process_statement(context, statement)) == Ok) sources.advance_line_count();
    EXPECT_EQ(e, EndOfSource);
  }
  EXPECT_EQ(sources.dependencies,
            (std::vector<std::string>{path("b.inc"), path("a.inc"), path("t.bin")}));
}

}  // namespace
}  // namespace hdas
