// The helpers every tool shares: upper-casing, hexadecimal numbers, dialect names, file
// identity and loading a file whole.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/dialect.h"
#include "common/file_identity.h"
#include "common/format.h"
#include "common/upper_case.h"
#include "common/whole_file.h"

namespace hdas {
namespace {

// The length limit is 256 bytes inclusive: 255 letters and a "z" are converted whole, while one
// byte more returns 0 and leaves the destination empty, not cut short.
TEST(CopyUpper, Rules) {
  const std::string long256 = std::string(255, 'a') + "z";
  const struct {
    std::string source;
    std::string expected;
    std::size_t length;
  } cases[] = {
      {"ld a", "LD A", 4},
      {"", "", 0},
      {"`az{@AZ[", "`AZ{@AZ[", 8},  // only the bytes a..z change
      {"\x82\xA0\xFF\x80", "\x82\xA0\xFF\x80", 4},
      {"\x83\x61", "\x83\x41", 2},  // a trail byte in a..z is converted as well
      {long256, std::string(255, 'A') + "Z", 256},
      {long256 + "a", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // Filled beforehand so that the rows expecting "" prove the destination is cleared, not merely
    // left alone.
    std::string destination = "previous contents";
    EXPECT_EQ(copy_upper(destination, c.source), c.length);
    EXPECT_EQ(destination, c.expected);
    // A length of 0 stands for an empty source and for one that is too long. upper_copy has no
    // limit, so in the second case it would not match the expected "".
    if (c.length != 0) {
      EXPECT_EQ(upper_copy(c.source), c.expected);
    }
  }
  EXPECT_EQ(upper_copy(long256 + "a"), std::string(255, 'A') + "ZA");  // no limit
  EXPECT_TRUE(equals_upper("jr", "JR"));
  EXPECT_FALSE(equals_upper("jr ", "JR"));
  EXPECT_TRUE(starts_with_upper("j.loop", "J."));
  // "{" is 7Bh and "[" is 5Bh, 20h apart just like "a" and "A", so a comparison that dropped that
  // bit from every byte would wrongly match here.
  EXPECT_FALSE(starts_with_upper("{", "["));  // 7Bh is no small letter
}

TEST(HexText, Digits) {
  EXPECT_EQ(hex_text(0x1F00, 4), "1F00");
  EXPECT_EQ(hex_text(0xA, 2), "0A");
  EXPECT_EQ(hex_text(0x12345, 4), "12345");  // at least the digits asked for
  EXPECT_EQ(hex_text(0, 0), "0");
  EXPECT_EQ(hex_number(0x7000, 4), "&H7000");
  EXPECT_EQ(hex_number(0xFF, 2), "&HFF");
}

TEST(DialectNames, CommandLineSpellings) {
  for (const Dialect d : Dialects) {
    const std::string upper(dialect_name(d));
    // Adding 32 turns an ASCII capital into its small letter, so this needs names whose first two
    // characters are capitals.
    const std::string lower = {static_cast<char>(upper[0] + 32), static_cast<char>(upper[1] + 32)};
    EXPECT_EQ(dialect_named(upper), d);
    EXPECT_EQ(dialect_named(lower), d);
    EXPECT_EQ(dialect_option("/" + lower), d);
    EXPECT_EQ(dialect_option("/" + upper), d);
    EXPECT_EQ(dialect_named(std::string{upper[0], lower[1]}), std::nullopt) << upper;  // "Ai"
    EXPECT_EQ(dialect_option(lower), std::nullopt);
  }
  for (const char* text : {"", "a", "aix", "/", "-ai", "//ai", "/ai "}) {
    EXPECT_EQ(dialect_option(text), std::nullopt) << text;
  }
}

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory,
    // which TearDown removes whole.
    dir_ =
        std::filesystem::temp_directory_path() / ("hdas-common-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& content) {
    const std::string path = (dir_ / name).string();
    // The unnamed stream is closed at the end of this statement, so the content is in the file
    // before the path is returned. Binary mode keeps line ends as given.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(Files, SameFile) {
  const std::string file = write("prog.lst", "x");
  EXPECT_TRUE(same_file("prog.lst", "prog.lst"));  // equal strings, existing or not
  EXPECT_TRUE(same_file(file, (dir_ / "." / "prog.lst").string()));
  EXPECT_FALSE(same_file(file, (dir_ / "prog.bas").string()));
}

TEST_F(Files, LoadWhole) {
  // The explicit length 5 keeps the zero byte and what follows; without it the string would end
  // after "a".
  const std::string content = std::string("a\0b\r\n", 5) + std::string(70000, 'x');
  const std::string path = write("data.bin", content);
  FileBytes bytes;
  int error = 0;
  ASSERT_EQ(load_file(path, bytes, error), LoadResult::Loaded);
  EXPECT_EQ(text_of(bytes), content);
  // The limit is inclusive: 70005 bytes pass with a limit of 70005 and are refused with 70004.
  EXPECT_EQ(load_file(path, bytes, error, content.size()), LoadResult::Loaded);
  // The same buffer goes through all three unsuccessful loads below, so its last check covers each
  // of them.
  FileBytes kept(3, 'k');
  EXPECT_EQ(load_file(path, kept, error, content.size() - 1), LoadResult::TooLarge);
  EXPECT_EQ(text_of(kept), "kkk");  // nothing is kept of a file refused
  EXPECT_EQ(load_file((dir_ / "missing").string(), kept, error), LoadResult::Failed);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(load_file(dir_.string(), kept, error), LoadResult::Failed);  // a directory
  EXPECT_EQ(error, EISDIR);
  EXPECT_EQ(text_of(kept), "kkk");
}

}  // namespace
}  // namespace hdas
