/*
 * Pins down the object texts character by character, since other programs and the reader depend on
 * their exact layout. A table of small programs runs through one parameterized test, each row
 * giving the header fields, the bytes and the whole expected text. Larger programs then check line
 * numbering past 64K and delivery to a sink in pieces, which must join to the same text that the
 * string-returning overload gives. The last tests cover the file extension of each format and the
 * choice of the program name.
 */
#include "output/object_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hdas {
namespace {

// The bytes 01, 02, ... n.
std::vector<std::uint8_t> counting(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
  return bytes;
}

std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// One row of the layout table. The label becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores, as GoogleTest requires.
struct TextCase {
  const char* label;
  OutputFormat format;
  std::string name;
  std::uint16_t start, end, execute;
  std::vector<std::uint8_t> data;
  std::string expected;
};

// The 24 bytes 01 to 18 hexadecimal, as four groups of six. It must stay above text_cases, which
// copies it during its own initialization; objects in one source file are initialized in the order
// they are defined.
const std::string QlFirstLine = "010203040506,0708090A0B0C,0D0E0F101112,131415161718\n";

// The header numbers are written as given, not worked out from the data: one row has three bytes
// but runs from &HA0 to &H213. Basic sums are kept to eight bits, so FF + FF + 03 = 0x201 is
// written as 01. Pbf sums are decimal and not reduced: 120 times 255 gives 30600. Ql fills its
// last line with zeros, so the 25th byte, 19, is followed by 23 of them. Pascal alone ends without
// the 0x1A mark.
const TextCase text_cases[] = {
    {"BasicNineBytes", OutputFormat::Basic, "PROG.BIN", 0x7000, 0x7008, 0, counting(9),
     "999 DATA PROG.BIN,&H7000,&H7008,&H0\n1000 DATA 0102030405060708,24\n1001 DATA 09,09\n\x1a"},
    {"BasicEightBytesOneLine", OutputFormat::Basic, "PROG.EXE", 0x7000, 0x7007, 0x7003, counting(8),
     "999 DATA PROG.EXE,&H7000,&H7007,&H7003\n1000 DATA 0102030405060708,24\n\x1a"},
    {"BasicChecksumWrapsAndNoLeadingZeros",
     OutputFormat::Basic,
     "A",
     0x00A0,
     0x0213,
     0x000B,
     {0xFF, 0xFF, 0x03},
     "999 DATA A,&HA0,&H213,&HB\n1000 DATA FFFF03,01\n\x1a"},
    {"BasicLongName",
     OutputFormat::Basic,
     repeat("N", 100),
     0,
     0,
     0,
     {0x0C},
     "999 DATA " + repeat("N", 100) + ",&H0,&H0,&H0\n1000 DATA 0C,0C\n\x1a"},
    {"PbfDecimalHeaderAndSum", OutputFormat::Pbf, "PROG.BIN", 0x7000, 0x7008, 0, counting(9),
     "PROG.BIN,28672,28680,0\n010203040506070809,45\n\x1a"},
    {"PbfTwoFullLines", OutputFormat::Pbf, "P.EXE", 0xFFFF, 0x00EF, 0x8000,
     std::vector<std::uint8_t>(240, 0xFF),
     "P.EXE,65535,239,32768\n" + repeat(repeat("FF", 120) + ",30600\n", 2) + "\x1a"},
    {"PbfShortLastLine", OutputFormat::Pbf, "P", 0, 120, 0, std::vector<std::uint8_t>(121, 0x01),
     "P,0,120,0\n" + repeat("01", 120) + ",120\n01,1\n\x1a"},
    {"QlOneFullLine", OutputFormat::Ql, "IGNORED.BIN", 0x7000, 0x7017, 0x7001, counting(24),
     "1000 DATA 28672,28695,28673\n1001 DATA " + QlFirstLine + "\x1a"},
    {"QlOneBytePadded",
     OutputFormat::Ql,
     "P.BIN",
     0,
     0,
     0,
     {0xAB},
     "1000 DATA 0,0,0\n1001 DATA AB0000000000,000000000000,000000000000,000000000000\n\x1a"},
    {"QlSecondLinePadded", OutputFormat::Ql, "P.BIN", 0x100, 0x118, 0, counting(25),
     "1000 DATA 256,280,0\n1001 DATA " + QlFirstLine +
         "1002 DATA 190000000000,000000000000,000000000000,000000000000\n\x1a"},
    {"PascalThreeBytes",
     OutputFormat::Pascal,
     "P.BIN",
     0,
     2,
     0,
     {0x3E, 0x01, 0xC9},
     "inline(\n\t$3E,$01,$C9\n);\n"},
    {"PascalSixteenBytes", OutputFormat::Pascal, "P.BIN", 0, 15, 0, counting(16),
     "inline(\n\t$01,$02,$03,$04,$05,$06,$07,$08,$09,$0A,$0B,$0C,$0D,$0E,$0F,$10\n);\n"},
    {"PascalSeventeenBytes", OutputFormat::Pascal, "P.BIN", 0, 16, 0, counting(17),
     "inline(\n\t$01,$02,$03,$04,$05,$06,$07,$08,$09,$0A,$0B,$0C,$0D,$0E,$0F,$10,\n\t$11\n);\n"},
};

class ObjectTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(ObjectTextTest, WritesLayoutByteForByte) {
  const TextCase& c = GetParam();
  // The values are matched to members by position. The three addresses have the same type in
  // TextCase, so swapping two of them would still compile.
  const ObjectProgram program{c.name, c.start, c.end, c.execute, c.data};
  EXPECT_EQ(format_object_text(c.format, program), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ObjectTextTest, testing::ValuesIn(text_cases),
                         [](const testing::TestParamInfo<TextCase>& info) {
                           // Without this function GoogleTest would name the cases by index, and a
                           // failure would not tell which layout broke.
                           return std::string(info.param.label);
                         });

// Word mode can leave more than 64K bytes; the line numbers keep counting past them.
TEST(ObjectTextLarge, BasicLineNumbersRunPastSixtyFourKilobytes) {
  // 65537 bytes are 8192 full lines of eight and one byte more. Lines start at 1000, so the last
  // full one is 9191 and the single 5A stands on 9192.
  std::vector<std::uint8_t> data(65537, 0);
  data.back() = 0x5A;
  const ObjectProgram program{"BIG.BIN", 0, 0xFFFF, 0, data};
  const std::string text = format_object_text(OutputFormat::Basic, program);
  const std::string tail = "\n9191 DATA 0000000000000000,00\n9192 DATA 5A,5A\n\x1a";
  // Stops the test before the subtraction below could wrap round on a text shorter than the tail.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// A large program's text reaches its sink in several pieces, each of whole lines, which
// together are the whole text: it is never held at once.
TEST(ObjectTextLarge, ComesInPiecesOfWholeLines) {
  std::vector<std::uint8_t> data(65536);
  // The pattern runs through all 256 byte values before it repeats, so neighbouring lines differ.
  // Pbf and Pascal have no line numbers, and there only the bytes can show lines that were lost or
  // swapped.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  const ObjectProgram program{"BIG.BIN", 0, 0xFFFF, 0, data};
  for (const OutputFormat format :
       {OutputFormat::Basic, OutputFormat::Pbf, OutputFormat::Ql, OutputFormat::Pascal}) {
    std::vector<std::string> pieces;
    format_object_text(format, program,
                       [&pieces](std::string_view piece) { pieces.emplace_back(piece); });
    // Even the digits alone take 131072 characters, so pieces below the 20000 limit must number at
    // least seven.
    ASSERT_GT(pieces.size(), 4u);
    std::string joined;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      EXPECT_LT(pieces[k].size(), 20000u);
      // The last piece is left out because it may end with the 0x1A mark instead of a line end.
      if (k + 1 < pieces.size()) {
        EXPECT_EQ(pieces[k].back(), '\n') << k;
      }
      joined += pieces[k];
    }
    EXPECT_EQ(joined, format_object_text(format, program));
    EXPECT_EQ(joined.back(), format == OutputFormat::Pascal ? '\n' : '\x1a');
  }
}

TEST(ObjectExtension, OnePerFormat) {
  EXPECT_EQ(object_extension(OutputFormat::Basic), ".bas");
  EXPECT_EQ(object_extension(OutputFormat::Pbf), ".pbf");
  EXPECT_EQ(object_extension(OutputFormat::Ql), ".ql");
  EXPECT_EQ(object_extension(OutputFormat::Pascal), ".pas");
}

TEST(ProgramName, FollowsTheNameRules) {
  // A given name is kept as it stands, with or without an extension. Otherwise the name is cut at
  // its last dot and gets .EXE if a start address was given, else .BIN. The search for the dot
  // ignores directories: in "..\X" the last dot is the second character, so "." remains and the
  // result is "..EXE".
  const struct {
    const char* target_name;
    bool given;
    bool start_given;
    const char* expected;
  } cases[] = {
      {"PROG.ASM", false, false, "PROG.BIN"}, {"PROG.ASM", false, true, "PROG.EXE"},
      {"PROG", false, false, "PROG.BIN"},     {"A.B.C", false, false, "A.B.BIN"},
      {"..\\X", false, true, "..EXE"},        {"LOADER", true, true, "LOADER"},
      {"loader.x", true, false, "loader.x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(program_name(c.target_name, c.given, c.start_given), c.expected)
        << c.target_name << " given=" << c.given << " start=" << c.start_given;
  }
}

}  // namespace
}  // namespace hdas
