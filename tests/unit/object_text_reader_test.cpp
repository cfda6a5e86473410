/*
 * Checks that the reader of object texts undoes what the writers produce and refuses what they
 * could not have produced. Texts come from the real formatters, pass through dos() to get the line
 * ends of an object file, and go to read_program_text, whose ReadProgram is then compared with the
 * original bytes and header fields. Hand-written texts cover recognition by content and single
 * points of damage, where the ReadFailure must carry the right line and a telling part of the
 * message. The tests share no state: each read starts with a fresh result, except the second Intel
 * HEX read, which reuses one.
 */
#include "output/object_text_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "output/intel_hex.h"
#include "output/object_text.h"

namespace hdas {
namespace {

// The text as the object file holds it: every "\n" written as CR LF.
std::string dos(std::string text) {
  // The input must have bare LF line ends, as the formatters return them; a text that already had
  // CR LF would end up with two CRs per line.
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::vector<std::uint8_t> random_bytes(std::size_t n, unsigned seed) {
  // The seed fixes the sequence, so a failing length fails again with the same bytes. The cast
  // keeps the low eight bits of each 32-bit number.
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(n);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Every layout reads back what the writer wrote, at every length around its line sizes,
// in byte and in word mode (where the end address counts the doubled counter).
TEST(ReadProgramText, ReadsBackEveryLayout) {
  for (const OutputFormat format :
       {OutputFormat::Basic, OutputFormat::Pbf, OutputFormat::Ql, OutputFormat::Pascal}) {
    for (const bool word_mode : {false, true}) {
      // The full data lines are 8 bytes for Basic, 16 for Pascal, 24 for Ql and 120 for Pbf. Each
      // of these lengths is tried exactly and with one byte more, which leaves a last line of a
      // single byte.
      for (const std::size_t n : {1, 2, 7, 8, 9, 16, 17, 23, 24, 25, 48, 119, 120, 121, 1000}) {
        // Two bytes make one word, so an odd length is left out in word mode.
        if (word_mode && n % 2 != 0) continue;
        const std::vector<std::uint8_t> data = random_bytes(n, static_cast<unsigned>(n));
        ObjectProgram program;
        program.program_name = "GAME,1.EXE";  // a comma in the name too
        program.start = 0x7000;
        // The start stays a word address in the header while the end counts bytes from the doubled
        // start. For n = 24 in word mode that is 2 * 0x7000 = 0xE000 and an end of 0xE017, so the
        // reader needs the same word_mode flag to find the length.
        const std::uint32_t start = word_mode ? 2u * program.start : program.start;
        program.end = static_cast<std::uint16_t>(start + n - 1);
        program.execute = 0x7002;
        program.data = data;
        const std::string text = dos(format_object_text(format, program));
        SCOPED_TRACE(text.substr(0, 40) + " n=" + std::to_string(n));

        ReadProgram read;
        ReadFailure failure;
        ASSERT_TRUE(read_program_text(text, word_mode, read, failure))
            << failure.line << ": " << failure.message;
        OutputFormat read_format{};
        ASSERT_TRUE(object_format_of(read.kind, read_format));
        EXPECT_EQ(read_format, format);
        EXPECT_EQ(read.data, data);
        // The Pascal layout is just the bytes inside inline( ), so there are no addresses or name
        // to compare.
        if (format == OutputFormat::Pascal) {
          EXPECT_FALSE(read.has_header);
          continue;
        }
        EXPECT_TRUE(read.has_header);
        EXPECT_EQ(read.start, 0x7000);
        EXPECT_EQ(read.end, program.end);
        EXPECT_EQ(read.execute, 0x7002);
        // The Ql header has three numbers and no name, so its name must come back empty. For the
        // other two, the comma inside the name must not be taken for the one before the start
        // address.
        const bool named = format == OutputFormat::Basic || format == OutputFormat::Pbf;
        EXPECT_EQ(read.program_name, named ? "GAME,1.EXE" : "");
      }
    }
  }
}

TEST(ReadProgramText, ReadsBackIntelHex) {
  // From 0xFF80 there are 0x80 bytes up to the boundary, so 128 of the 300 lie below it and 172
  // above.
  const std::vector<std::uint8_t> data = random_bytes(300, 7);
  // Across the 64 KiB boundary, as word mode writes it.
  const std::string text = dos(format_intel_hex(0xFF80, data));
  ReadProgram read;
  ReadFailure failure;
  ASSERT_TRUE(read_program_text(text, false, read, failure)) << failure.message;
  EXPECT_EQ(read.kind, ProgramText::IntelHex);
  EXPECT_EQ(read.load_address, 0xFF80u);
  EXPECT_EQ(read.data, data);

  // Lower-case digits, LF line ends, records out of order with a gap between them.
  ASSERT_TRUE(
      read_program_text(":0100100002ed\n:02000000AABB99\n:00000001FF\n", false, read, failure))
      << failure.message;
  EXPECT_EQ(read.load_address, 0u);
  // The records cover addresses 0 to 1 and 0x10, so the data run to 17 bytes from the lowest
  // address, and the 14 bytes between them read as zero.
  std::vector<std::uint8_t> expected(17, 0);
  expected[0] = 0xAA;
  expected[1] = 0xBB;
  expected[16] = 0x02;
  EXPECT_EQ(read.data, expected);
}

TEST(ReadProgramText, RecognisesByContent) {
  EXPECT_EQ(recognise_program_text("999 DATA P.BIN,&H0,&H0,&H0\r\n"), ProgramText::Basic);
  EXPECT_EQ(recognise_program_text("1000 DATA 0,0,0\r\n"), ProgramText::Ql);
  EXPECT_EQ(recognise_program_text("inline(\r\n\t$00\r\n);\r\n"), ProgramText::Pascal);
  EXPECT_EQ(recognise_program_text(":00000001FF\r\n"), ProgramText::IntelHex);
  EXPECT_EQ(recognise_program_text("P,1,2,3\r\n0102,3\r\n\x1a"), ProgramText::Pbf);
  // The length is passed because the second byte is zero and would otherwise end the string. The
  // next line fails as Pbf for having two numbers after the name instead of three.
  EXPECT_EQ(recognise_program_text(std::string("\xF8\x00\x01", 3)), ProgramText::None);
  EXPECT_EQ(recognise_program_text("P,1,2\r\n0102,3\r\n"), ProgramText::None);
  EXPECT_EQ(recognise_program_text(""), ProgramText::None);
}

// Every damage is refused with the line it is on (0 for the text as a whole).
TEST(ReadProgramText, RefusesDamagedTexts) {
  // The base texts are valid, so each case below fails only for its own change. Here the sum of 01
  // to 08 is 36, hexadecimal 24, while the Pbf text states its sum 45 in decimal.
  const std::string basic =
      "999 DATA P.BIN,&H7000,&H7008,&H0\r\n"
      "1000 DATA 0102030405060708,24\r\n1001 DATA 09,09\r\n\x1a";
  const std::string pbf = "P.BIN,28672,28680,0\r\n010203040506070809,45\r\n\x1a";
  const std::string ql =
      "1000 DATA 28672,28673,0\r\n"
      "1001 DATA 010200000000,000000000000,000000000000,000000000000\r\n\x1a";
  const std::string pascal = "inline(\r\n\t$01,$02\r\n);\r\n";
  const std::string hex = ":020000000102FB\r\n:00000001FF\r\n";
  // Only the first occurrence is changed, in a copy. If the searched part is absent, find gives
  // npos and std::string::replace throws, so a case that no longer matches its base text cannot
  // pass unnoticed.
  auto replace = [](std::string text, std::string_view from, std::string_view to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const struct {
    std::string text;
    std::size_t line;
    std::string_view message_part;
  } cases[] = {
      {replace(basic, ",24", ",25"), 2, "checksum"},
      {replace(basic, "09,09", "0,09"), 3, "hexadecimal"},
      {replace(basic, "1001 DATA", "1002 DATA"), 3, "line number"},
      {replace(basic, "&H7008", "&H7009"), 0, "end address"},
      {replace(basic, "&H7000", "&H07000"), 1, "start address"},
      {replace(basic, "&H7000", "&Hxyz"), 1, "start address"},
      {basic.substr(0, basic.size() - 1), 0, "end mark"},
      {basic.substr(0, basic.size() - 6), 3, "cut short"},
      {replace(basic, "\x1a", "1002 DATA 0A,0A\r\n\x1a"), 4, "fewer than 8"},
      {replace(pbf, ",45", ",46"), 2, "checksum"},
      {replace(pbf, "28680", "x"), 1, "end address"},
      {replace(ql, "28673", "28700"), 0, "end address"},
      {replace(ql, "0102000000", "0102000001"), 0, "after the program's end"},
      {replace(ql, ",000000000000\r\n", "000000000000\r\n"), 2, "groups"},
      {replace(pascal, "$01,$02", "$01,$02,"), 2, "fewer than 16"},
      {replace(pascal, "$01,", "$01;"), 2, "separated"},
      {replace(pascal, ");\r\n", ""), 0, "ends before"},
      {replace(hex, "FB", "FC"), 1, "checksum"},
      {replace(hex, ":00000001FF\r\n", ""), 0, "no end-of-file"},
      {replace(hex, ":02", ":03"), 1, "length"},
      {":020000040002F8\r\n:0100000001FE\r\n:00000001FF\r\n", 2, "past the end of memory"},
      {":0100000001FE\r\n:0100000002FD\r\n:00000001FF\r\n", 2, "earlier record"},
      {"hello\r\n", 0, "not an object text"},
  };
  for (const auto& c : cases) {
    ReadProgram read;
    ReadFailure failure;
    EXPECT_FALSE(read_program_text(c.text, false, read, failure)) << c.text;
    EXPECT_EQ(failure.line, c.line) << c.text << "\n" << failure.message;
    // Only a part of the message is compared, so its wording may change as long as this part
    // stays.
    EXPECT_NE(failure.message.find(c.message_part), std::string::npos) << c.text << "\n"
                                                                       << failure.message;
  }
}

// A .ql file holds its bytes filled up to whole lines: the header's end address tells how
// many are the program's, also past 64 KiB in word mode.
TEST(ReadProgramText, QlLengthFromTheHeader) {
  // The 16-bit end address wraps: 65599 becomes 63, which alone would mean 64 bytes. The text has
  // 2734 lines of 24 bytes, 65616 in all, and only 65600 both agrees with that end and falls
  // within the last line. The final 1 separates the program from the 16 zeros of filling.
  std::vector<std::uint8_t> data(65600, 0);
  data.back() = 1;
  ObjectProgram program;
  program.start = 0;
  program.end = static_cast<std::uint16_t>(data.size() - 1);
  program.data = data;
  ReadProgram read;
  ReadFailure failure;
  ASSERT_TRUE(
      read_program_text(dos(format_object_text(OutputFormat::Ql, program)), true, read, failure))
      << failure.message;
  EXPECT_EQ(read.data, data);
}

}  // namespace
}  // namespace hdas
