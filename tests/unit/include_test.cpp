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

// Each line goes through the splitter first, and the name is parsed only if that succeeds, as
// shown by the two unbalanced parentheses. The name has to stay empty on every error. A
// two-character operand such as "ab" counts as an empty name before its parentheses are looked at;
// "abc" is long enough to fail for lacking them.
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
    const Error e = split != Ok ? split : parenthesised_file_name(fields, name);
    EXPECT_EQ(e, c.error) << c.line;
    EXPECT_EQ(name, c.name) << c.line;
  }
}

// Copies the bytes, so the view need not outlive the call.
SourceText text_of(std::string_view bytes) {
  SourceText text;
  text.bytes.assign(bytes.begin(), bytes.end());
  return text;
}

// A line's place names the #INCLUDE lines that led to it for the rest of the pass, also
// once their files have ended; each file's lines are numbered from 1, and the end of a file
// is the line after its last.
TEST(SourceStack, InclusionChainOutlivesTheFiles) {
  SourceStack sources;
  sources.main = text_of("\n #INCLUDE (a)\n");
  SourceLine line;
  // Files are numbered by depth, main being 0, which is unique here because each file is opened
  // while the earlier ones are still open. opened_at has to be taken before the push, while
  // line_place still names the #INCLUDE line.
  const auto include = [&sources](std::string_view bytes) {
    SourceStack::Nested file;
    file.text = text_of(bytes);
    file.file = sources.include_depth() + 1;
    file.opened_at = sources.line_place;
    sources.push_include(std::move(file));
  };
  sources.next_line(line);
  sources.advance_line_count();
  sources.next_line(line);
  ASSERT_EQ(line.text, " #INCLUDE (a)");
  include(" #INCLUDE (b)\n");
  sources.advance_line_count();
  sources.next_line(line);
  ASSERT_EQ(line.text, " #INCLUDE (b)");
  include(" DB 1\n");
  sources.advance_line_count();
  sources.next_line(line);
  ASSERT_EQ(line.text, " DB 1");
  // Kept as a copy, because the stack moves on and both included files are closed before the chain
  // is looked up.
  const LinePlace db = sources.line();
  EXPECT_EQ(db.at, (SourcePlace{2, 1}));
  for (std::size_t file = 2; file > 0; --file) {
    sources.advance_line_count();
    sources.next_line(line);
    ASSERT_EQ(line.kind, SourceLine::Kind::SourceEnded);
    EXPECT_EQ(sources.line_place, (SourcePlace{file, 2}));
    sources.end_source();
  }
  sources.advance_line_count();
  sources.next_line(line);
  EXPECT_EQ(line.kind, SourceLine::Kind::MainEnded);
  EXPECT_EQ(sources.line_place, (SourcePlace{0, 3}));
  EXPECT_EQ(sources.inclusion_chain(db.inclusion), (std::vector<SourcePlace>{{1, 1}, {0, 2}}));
}

class IncludeFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The suffix keeps these files out of test_directory() itself, where assemble() places the
    // source and its output.
    dir_ = testing_support::test_directory().string() + "-files";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (fs::path(dir_) / name).string(); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }

  std::string dir_;
};

// The 255th file's #INCLUDE line, its second, is refused; 255 lines of DB 1 stand before
// it.
TEST_F(IncludeFiles, SelfInclusionStopsAtTheDepthLimit) {
  write("self.inc", " DB 1\n #INCLUDE (" + path("self.inc") + ")\n");
  // With ORG 0 and one byte per file, the address in the message counts the files read: 255 bytes
  // make it 00FF.
  const RunResult run = assemble(" ORG 0\n #INCLUDE (" + path("self.inc") + ")\n");
  EXPECT_EQ(run.status, CouldNotNestInclude);
  EXPECT_TRUE(run.console.ends_with("00002:00FF                         #INCLUDE(" +
                                    path("self.inc") +
                                    ")\nLINE:2 ERROR CODE:025 Could Not Nest Include\n"))
      << run.console;
}

TEST_F(IncludeFiles, SelfInclusionThroughAnotherFile) {
  // Neither file names itself, so only the depth limit can end this. Each #INCLUDE is the first
  // line of its file, hence LINE:1.
  write("a.inc", "#INCLUDE (" + path("b.inc") + ")\n");
  write("b.inc", "#INCLUDE (" + path("a.inc") + ")\n");
  const RunResult run = assemble("#INCLUDE (" + path("a.inc") + ")\n");
  EXPECT_EQ(run.status, CouldNotNestInclude);
  EXPECT_TRUE(run.console.ends_with("LINE:1 ERROR CODE:025 Could Not Nest Include\n"))
      << run.console;
}

TEST_F(IncludeFiles, Errors) {
  write("bad.inc", " ORG 0\n DB 1\n DB 256\n");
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
  // The BAD.INC case relies on a file system that distinguishes case; elsewhere the name would
  // open bad.inc and give its range error instead.
  for (const Case& c : cases) {
    const RunResult run = assemble(c.source);
    EXPECT_NE(run.status, 0) << c.source;
    EXPECT_TRUE(run.console.ends_with(c.console_end)) << run.console;
  }
}

TEST_F(IncludeFiles, DependenciesAreRecordedOnceInTheOrderFirstOpened) {
  // The data file is opened from inside an included file, so it comes after a.inc in the list.
  // b.inc is opened first and again at the end, but is listed once, at its first place.
  write("a.inc", " #INCBIN (" + path("t.bin") + ")\n");
  write("b.inc", "\n");
  write("t.bin", "x");
  Options options;
  options.dependency_file = true;
  const RunResult run = assemble(" ORG 0\n #INCLUDE (" + path("b.inc") + ")\n #INCLUDE (" +
                                     path("a.inc") + ")\n #INCLUDE (" + path("b.inc") + ")\n",
                                 options);
  ASSERT_EQ(run.status, 0) << run.console;
  const std::string dir = testing_support::test_directory().string();
  // The output depends on the source and on each opened file. Every opened file except the source
  // also gets a rule of its own without prerequisites, which keeps make from stopping when such a
  // file has since been deleted.
  EXPECT_EQ(run.files.at("t.d"), dir + "/t.bas: " + dir + "/t.asm \\\r\n  " + path("b.inc") +
                                     " \\\r\n  " + path("a.inc") + " \\\r\n  " + path("t.bin") +
                                     "\r\n\r\n" + path("b.inc") + ":\r\n\r\n" + path("a.inc") +
                                     ":\r\n\r\n" + path("t.bin") + ":\r\n");
}

}  // namespace
}  // namespace hdas
