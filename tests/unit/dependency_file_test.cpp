#include "output/dependency_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hdas {
namespace {

// Each form was checked with GNU make (the end-to-end test reads them with make too).
TEST(DependencyFile, NamesEscapedForMake) {
  struct Case {
    std::string name, target, prerequisite;
  } cases[] = {
      {"sub/defs.inc", "sub/defs.inc", "sub/defs.inc"},
      {"my file.inc", "my\\ file.inc", "my\\ file.inc"},
      {"tab\tname", "tab$(if ,,\\\t)name", "tab\\\tname"},
      // A backslash before a quoted character doubled, one before anything else single.
      {"dir\\ x", "dir\\\\\\ x", "dir\\\\\\ x"},
      {"dir\\x", "dir\\x", "dir\\x"},
      {"a\\#b", "a\\\\\\#b", "a\\\\\\#b"},
      {"#1.inc", "\\#1.inc", "\\#1.inc"},
      {"$(X).inc", "$$(X).inc", "$$(X).inc"},
      {"c:\\x", "c\\:\\x", "c\\:\\x"},
      {"50%.inc", "50\\%.inc", "50%.inc"},
      {"a|b", "a|b", "a\\|b"},
      {"x=1.inc", "x$(if ,,=)1.inc", "x$(if ,,=)1.inc"},
      {"a;b", "a$(if ,,\\;)b", "a$(if ,,\\;)b"},
      {"a\\;b", "a$(if ,,\\\\\\;)b", "a$(if ,,\\\\\\;)b"},
      {"a&", "a$(if ,,&)", "a&"},
      {"a&b", "a&b", "a&b"},
      // Pattern characters quoted, and then every backslash doubled.
      {"a?[c]", "a\\?\\[c]", "a\\?\\[c]"},
      {"a\\*", "a\\\\\\*", "a\\\\\\*"},
      // Characters that make would strip or expand stand alone in a bracket.
      {"~", "[~]", "[~]"},
      {"./~/x", "./[~]/x", "./[~]/x"},
      {"x/~", "x/~", "x/~"},
      {"a ", "a[\\ ]", "a[\\ ]"},
      {"a\t", "a[$(if ,,\\\t)]", "a[\\\t]"},
      {"a\\", "a[\\\\]", "a[\\\\]"},
      {"\va", "[\v]a", "[\v]a"},
      {"lib(", "lib(", "lib("},
      {"()", "()", "()"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(make_escaped(c.name, MakePlace::Target), c.target) << c.name;
    EXPECT_EQ(make_escaped(c.name, MakePlace::Prerequisite), c.prerequisite) << c.name;
  }
  // Right after the colon a keyword would begin a target-specific variable.
  EXPECT_EQ(make_escaped("define", MakePlace::FirstPrerequisite), "./define");
  EXPECT_EQ(make_escaped("define", MakePlace::Prerequisite), "define");
  EXPECT_EQ(make_escaped("override.asm", MakePlace::FirstPrerequisite), "override.asm");
}

TEST(DependencyFile, NamesMakeCannotRead) {
  for (const std::string name :
       {"a\nb", "a\rb", " ", "./\t", "lib(member)", "(x)", ".PHONY", "./.SUFFIXES", ".WAIT"}) {
    EXPECT_FALSE(make_escaped(name, MakePlace::Target)) << name;
    EXPECT_FALSE(make_escaped(name, MakePlace::Prerequisite)) << name;
  }
  // "%" in a target that needs pattern quoting: the matcher takes the quoting away.
  EXPECT_FALSE(make_escaped("a%*", MakePlace::Target));
  EXPECT_EQ(make_escaped("a%*", MakePlace::Prerequisite), "a%\\*");
  EXPECT_FALSE(format_dependency_file("p.bas", "p.asm", std::vector<std::string>{"ok", "~%"}));
  EXPECT_FALSE(format_dependency_file("p\n.bas", "p\n.asm", {}));
}

TEST(DependencyFile, RuleAndAnEmptyRuleForEachFile) {
  EXPECT_EQ(format_dependency_file("prog.bas", "prog.asm", {}), "prog.bas: prog.asm\n");
  const std::vector<std::string> files = {"sub/defs.inc", "sub/pic;1.bmp", "sub/defs.inc", "export",
                                          "more.inc"};
  EXPECT_EQ(format_dependency_file("out dir/prog.bas", "export", files),
            "out\\ dir/prog.bas: ./export \\\n"
            "  sub/defs.inc \\\n"
            "  sub/pic$(if ,,\\;)1.bmp \\\n"
            "  more.inc\n"
            "\n"
            "sub/defs.inc:\n"
            "\n"
            "sub/pic$(if ,,\\;)1.bmp:\n"
            "\n"
            "more.inc:\n");
}

}  // namespace
}  // namespace hdas
