/*
 * Checks how source text gets from a file into memory and from there, line by line, into a
 * LineBuffer. The first tests build a SourceText from a string and call read_source_line
 * repeatedly, since the cursor in the SourceText carries the position from one call to the next.
 * The LoadSource tests write real files to a temporary directory, load them and compare the bytes
 * or the lines read with the original text.
 */
#include "source/line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hdas {
namespace {

SourceText source_of(const std::string& bytes) {
  SourceText file;
  file.bytes.assign(bytes.begin(), bytes.end());
  return file;
}

struct Read {
  ReadResult result;
  std::string text;
};

struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<Read> reads;  // successive calls on the same file
};

// The limit of 255 counts bytes before CR is dropped. With 255 letters and CR LF the CR is byte
// 256, so the read overflows although the text has only 255 letters. The LF is still unread then,
// and the next call returns it as an empty line. EndOfFile can also come with text, as for a last
// line without LF, so a caller has to use the buffer before it stops.
TEST(ReadSourceLine, LineEndsAndLimits) {
  const std::string a255(255, 'a');
  const std::string a254(254, 'a');
  const std::string a256(256, 'a');
  const ReadCase cases[] = {
      {"empty file", "", {{EndOfFile, ""}, {EndOfFile, ""}}},
      {"LF lines", "AB\nCD\n", {{LineRead, "AB"}, {LineRead, "CD"}, {EndOfFile, ""}}},
      {"CR dropped anywhere", "A\rB\r\n\r\n", {{LineRead, "AB"}, {LineRead, ""}, {EndOfFile, ""}}},
      {"last line without LF", "AB\nCD", {{LineRead, "AB"}, {EndOfFile, "CD"}, {EndOfFile, ""}}},
      {"Ctrl-Z ends the line, reading resumes after it",
       "AB\x1A"
       "CD\n",
       {{EndOfFile, "AB"}, {LineRead, "CD"}, {EndOfFile, ""}}},
      {"NUL ends the text", std::string("A\0B\n", 4), {{LineRead, "A"}, {EndOfFile, ""}}},
      {"255 characters and LF", a255 + "\n", {{LineRead, a255}, {EndOfFile, ""}}},
      {"254 characters and CR LF", a254 + "\r\n", {{LineRead, a254}, {EndOfFile, ""}}},
      {"255 characters and CR LF", a255 + "\r\n", {{LineOverflow, a255}, {LineRead, ""}}},
      {"256 characters and LF", a256 + "\n", {{LineOverflow, a256}, {LineRead, ""}}},
      {"256 characters at the end of the file", a256, {{LineOverflow, a256}, {EndOfFile, ""}}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    SourceText file = source_of(c.bytes);
    LineBuffer line;
    for (std::size_t k = 0; k < c.reads.size(); ++k) {
      SCOPED_TRACE("read " + std::to_string(k));
      EXPECT_EQ(read_source_line(file, line), c.reads[k].result);
      EXPECT_EQ(line.text(), c.reads[k].text);
    }
  }
}

TEST(ReadSourceLine, StoresNulAndClearsBufferBeforeEachRead) {
  // The explicit length 11 keeps the NUL inside the string. The first line is the longer one on
  // purpose: without clearing, its G, E and R would remain at positions 3 to 5 behind the second
  // line.
  SourceText file = source_of(std::string("LONGER\nA\0B\n", 11));
  LineBuffer line;
  ASSERT_EQ(read_source_line(file, line), LineRead);
  ASSERT_EQ(read_source_line(file, line), LineRead);
  EXPECT_EQ(line.stored, 3u);
  EXPECT_EQ(std::string(line.chars.data(), 4), std::string("A\0B\0", 4));
  for (std::size_t k = 3; k < line.chars.size(); ++k) EXPECT_EQ(line.chars[k], '\0') << k;
}

class LoadSource : public ::testing::Test {
 protected:
  // The process id keeps test processes that run at the same time out of each other's directory.
  std::filesystem::path dir_ = std::filesystem::path(::testing::TempDir()) /
                               ("line_reader_test_" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
};

TEST_F(LoadSource, ReadsEveryByteUntranslated) {
  const std::string bytes("A\r\nB\0\x1A\xff\n", 8);
  const std::string path = (dir_ / "prog.asm").string();
  std::ofstream(path, std::ios::binary) << bytes;

  SourceText file;
  // A cursor left over from earlier use; loading has to set it back to 0.
  file.cursor = 5;
  ASSERT_TRUE(load_source(path, file));
  EXPECT_EQ(std::string(file.bytes.begin(), file.bytes.end()), bytes);
  EXPECT_EQ(file.cursor, 0u);
}

// A large file, read in several pieces, reads like one held in memory, also as a copy
// made after the original is gone.
TEST_F(LoadSource, LargeFileReadsLikeASmallOne) {
  std::string bytes;
  for (int n = 0; bytes.size() < 3 * 1024 * 1024 / 2; ++n) {
    bytes += n % 7 == 0    ? "\r\n"
             : n % 11 == 0 ? std::string("A\rB\0C\n", 7)
                           : "LINE " + std::to_string(n) + "\n";
  }
  bytes += "LAST\x1a";
  const std::string path = (dir_ / "large.asm").string();
  std::ofstream(path, std::ios::binary) << bytes;

  SourceText loaded;
  ASSERT_TRUE(load_source(path, loaded));
  EXPECT_EQ(std::string(loaded.bytes.begin(), loaded.bytes.end()), bytes);
  // The original is emptied before the first read, so the copy must keep the contents available by
  // itself.
  SourceText copy = loaded;
  loaded = SourceText{};
  SourceText held = source_of(bytes);
  LineBuffer from_copy;
  LineBuffer from_held;
  for (int line = 0;; ++line) {
    SCOPED_TRACE(line);
    const ReadResult a = read_source_line(copy, from_copy);
    ASSERT_EQ(a, read_source_line(held, from_held));
    ASSERT_EQ(from_copy.text(), from_held.text());
    // The only Ctrl-Z is the last byte, so the loop ends there and not earlier; finding LAST in
    // the buffer afterwards shows that the whole file was read.
    if (a == EndOfFile) break;
  }
  EXPECT_EQ(from_copy.text(), "LAST");
}

TEST_F(LoadSource, FailsForMissingFileAndDirectory) {
  SourceText file;
  EXPECT_FALSE(load_source((dir_ / "missing.asm").string(), file));
  // POSIX lets a directory be opened for reading, so a successful open alone does not show that
  // there is a source file.
  EXPECT_FALSE(load_source(dir_.string(), file));
}

}  // namespace
}  // namespace hdas
