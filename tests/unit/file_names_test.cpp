/*
 * Checks how the names of the output files follow from the source name and the options, which of
 * them output_names lists, and when a target name is reported as too long. The tests fill an
 * Options record, call derive_file_names and compare the strings it returns. A name that was not
 * asked for is empty, and output_names leaves it out.
 */
#include "driver/file_names.h"

#include <gtest/gtest.h>

namespace hdas {
namespace {

TEST(FileNames, DerivedNames) {
  // The target is the last path component in upper case with its extension kept, so
  // "C:\\WORK\\prog.asm" gives "PROG.ASM". Both slashes separate components but a colon does not:
  // "a:b.asm" gives "A:B.ASM".
  struct Case {
    std::string source;
    OutputFormat format;
    bool relocation;
    std::string listing, object, relocation_name, target;
  } cases[] = {
      {"PROG.ASM", OutputFormat::Basic, false, "PROG.lst", "PROG.bas", "", "PROG.ASM"},
      {"C:\\WORK\\prog.asm", OutputFormat::Ql, true, "C:\\WORK\\prog.lst", "C:\\WORK\\prog.ql",
       "C:\\WORK\\prog.roc", "PROG.ASM"},
      {"prog", OutputFormat::Pbf, false, "prog.lst", "prog.pbf", "", "PROG"},
      // Only a "." in the last path component starts the extension.
      {"..\\prog", OutputFormat::Pascal, true, "..\\prog.lst", "..\\prog.pas", "..\\prog.roc",
       "PROG"},
      {"./prog", OutputFormat::Basic, false, "./prog.lst", "./prog.bas", "", "PROG"},
      {"v1.0/prog", OutputFormat::Basic, false, "v1.0/prog.lst", "v1.0/prog.bas", "", "PROG"},
      {"work/sub.d\\Game", OutputFormat::Basic, false, "work/sub.d\\Game.lst",
       "work/sub.d\\Game.bas", "", "GAME"},
      {"a.b.asm", OutputFormat::Basic, false, "a.b.lst", "a.b.bas", "", "A.B.ASM"},
      {"a:b.asm", OutputFormat::Basic, false, "a:b.lst", "a:b.bas", "", "A:B.ASM"},
  };
  for (const Case& c : cases) {
    Options options;
    options.source_name = c.source;
    options.output_format = c.format;
    options.relocation = c.relocation;
    const FileNames names = derive_file_names(options);
    EXPECT_EQ(names.source, c.source);
    EXPECT_EQ(names.listing, c.listing) << c.source;
    EXPECT_EQ(names.object, c.object) << c.source;
    EXPECT_EQ(names.relocation, c.relocation_name) << c.source;
    EXPECT_EQ(names.target_name, c.target) << c.source;
  }
}

TEST(FileNames, FurtherOutputNamesOnlyWhenAsked) {
  Options options;
  options.source_name = "work/sub.dir/prog.asm";
  FileNames names = derive_file_names(options);
  EXPECT_EQ(output_names(names).size(), 2u);  // the object text and the listing
  // The joined text is empty only if each of the four names is.
  EXPECT_EQ(names.raw_image + names.intel_hex + names.symbol_file + names.dependency_file, "");

  options.raw_image = options.intel_hex = options.symbol_file = options.dependency_file = true;
  names = derive_file_names(options);
  EXPECT_EQ(names.raw_image, "work/sub.dir/prog.bin");
  EXPECT_EQ(names.intel_hex, "work/sub.dir/prog.hex");
  EXPECT_EQ(names.symbol_file, "work/sub.dir/prog.sym");
  EXPECT_EQ(names.dependency_file, "work/sub.dir/prog.d");
  EXPECT_EQ(output_names(names).size(), 6u);
}

// A given target name is neither put in upper case nor derived from the source, unlike the names
// in the table above.
TEST(FileNames, TargetNameGivenStaysAsTyped) {
  Options options;
  options.source_name = "verylongname.asm";
  options.target_name_given = true;
  options.target_name = "myprog.bin";
  EXPECT_EQ(derive_file_names(options).target_name, "myprog.bin");
}

// The limit of 8 applies to the part before the last ".": "A.B.LONGER.X" counts the 10 characters
// of "A.B.LONGER". A name without a "." is not reported, even with 12 characters.
TEST(FileNames, NameWarning) {
  EXPECT_TRUE(target_name_too_long("VERYLONGNAME.ASM"));
  EXPECT_FALSE(target_name_too_long("VERYLONGNAME"));
  EXPECT_FALSE(target_name_too_long("PROGRAMS.ASM"));  // exactly 8
  EXPECT_TRUE(target_name_too_long("PROGRAMS1.ASM"));
  EXPECT_TRUE(target_name_too_long("A.B.LONGER.X"));  // before the last "."
}

}  // namespace
}  // namespace hdas
