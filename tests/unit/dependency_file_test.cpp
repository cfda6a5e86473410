#include "output/dependency_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hdas {
namespace {

TEST(DependencyFile, NamesEscapedForMake) {
  struct Case {
    std::string name, expected;
  } cases[] = {
      {"sub/defs.inc", "sub/defs.inc"},
      {"my file.inc", "my\\ file.inc"},
      {"tab\tname", "tab\\\tname"},
      {"dir\\ x", "dir\\\\\\ x"},  // the backslash before a blank doubled, then the blank escaped
      {"dir\\x", "dir\\x"},        // a backslash before anything else stays single
      {"#1.inc", "\\#1.inc"},
      {"$(X).inc", "$$(X).inc"},
  };
  for (const Case& c : cases) EXPECT_EQ(make_escaped(c.name), c.expected) << c.name;
}

TEST(DependencyFile, RuleAndAnEmptyRuleForEachFile) {
  EXPECT_EQ(format_dependency_file("prog.bas", "prog.asm", {}), "prog.bas: prog.asm\n");
  const std::vector<std::string> files = {"sub/defs.inc", "sub/pic 1.bmp", "sub/defs.inc",
                                          "prog.asm", "more.inc"};
  EXPECT_EQ(format_dependency_file("out dir/prog.bas", "prog.asm", files),
            "out\\ dir/prog.bas: prog.asm \\\n"
            "  sub/defs.inc \\\n"
            "  sub/pic\\ 1.bmp \\\n"
            "  more.inc\n"
            "\n"
            "sub/defs.inc:\n"
            "\n"
            "sub/pic\\ 1.bmp:\n"
            "\n"
            "more.inc:\n");
}

}  // namespace
}  // namespace hdas
