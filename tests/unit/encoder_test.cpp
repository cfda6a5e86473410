#include "hd61700/encoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "run_source.h"

namespace hdas {
namespace {

using testing_support::assemble;

// One instruction line in a small program at &H1000 (a word address in word mode). The
// line whose code is checked is marked with a leading ">"; `bytes` are its code bytes as
// the listing shows them, or `error` the code that stops the run on that line.
struct LineCase {
  std::string_view source;
  std::string_view bytes;
  int error = 0;
};

constexpr std::string_view Origin = " ORG &H1000\n";

struct Outcome {
  int status = 0;
  std::string bytes;  // of the marked line, without blanks
  int error_line = 0;
  int marked_line = 0;
};

Outcome assemble_marked(std::string_view body, bool word_mode) {
  Outcome outcome;
  std::string source(Origin);
  int line = 1;
  std::istringstream lines{std::string(body)};
  for (std::string text; std::getline(lines, text);) {
    ++line;
    if (!text.empty() && text.front() == '>') {
      text.front() = ' ';
      outcome.marked_line = line;
    }
    source += text + "\n";
  }
  Options options;
  options.word_mode = word_mode;
  const auto run = assemble(source, options);
  outcome.status = run.status;
  if (run.status != 0) {
    const auto at = run.console.find("LINE:");
    if (at != std::string::npos)
      std::sscanf(run.console.c_str() + at, "LINE:%d", &outcome.error_line);
    return outcome;
  }
  char number[8];
  std::snprintf(number, sizeof number, "%05d:", outcome.marked_line);
  std::istringstream listing(run.files.at("t.lst"));
  for (std::string text; std::getline(listing, text);) {
    if (text.starts_with(number) && text.size() >= 22) {
      for (char c : text.substr(12, 8)) {
        if (c != ' ') outcome.bytes += c;
      }
    }
  }
  return outcome;
}

void expect_lines(const std::vector<LineCase>& cases, bool word_mode) {
  for (const LineCase& c : cases) {
    SCOPED_TRACE(std::string(c.source));
    const Outcome outcome = assemble_marked(c.source, word_mode);
    ASSERT_NE(outcome.marked_line, 0) << "no line is marked";
    if (c.error != 0) {
      EXPECT_EQ(outcome.status, c.error);
      EXPECT_EQ(outcome.error_line, outcome.marked_line);
    } else {
      EXPECT_EQ(outcome.status, 0);
      EXPECT_EQ(outcome.bytes, c.bytes);
    }
  }
}

// One line per byte layout, numbered as the rows' encodings.
TEST(EncodedLines, EveryLayoutInByteMode) {
  expect_lines(
      {
          {"> NOP", "F8"},                        // 0
          {"> RTN NZ", "F4"},                     // 0
          {"> BUP", "D8"},                        // 0
          {"> LD $5,$31", "0205"},                // 1: pair, through SX
          {"> ST $1,($SX)", "1001"},              // 1: pair with register indirect
          {"> ROU $3", "1823"},                   // 1: unary
          {"> PHS $4", "2604"},                   // 1: plain
          {"> LDD $2,(IZ-$30)", "2DA2"},          // 1: index short form
          {">L: STL $3,JR L", "128382"},          // 2
          {">L: STL $3,JR L+2", "128300"},        // 2: forward to the last byte
          {"> PST IE,$4", "1724"},                // 3: special register
          {"> ADC (IX+$31),$2", "3802"},          // 3: index-first short form
          {">L: GST TM,$5,JR L", "1FE582"},       // 4
          {"> PSR SY,5", "5525"},                 // 5
          {"> PST PD,&H7F", "56207F"},            // 6
          {"> LD $5,$6", "026506"},               // 7: pair
          {"> LD $1,(IX+$7)", "286107"},          // 7: index
          {"> SBC (IZ-$5),$3", "3BE305"},         // 8: index-first
          {"> AD (IX+10),$4", "7C040A"},          // 8: displacement-first
          {"> STLM $3,8", "D203E0"},              // 9
          {"> LDM $1,$31,4", "C20160"},           // 10: through SX, R = 0
          {"> LDM $1,$5,4", "C26165"},            // 10: general, R = 5
          {"> STM $2,(IX+$3),4", "E06263"},       // 10: index-count
          {"> LDM $2,(IZ-$SY),8", "E9A2E0"},      // 10: index-count through SY
          {">L: ANM $1,$2,3,JR L", "CCE14283"},   // 11
          {">L: AD $1,$31,JR L", "088182"},       // 12
          {"> LD $3,&H41", "420341"},             // 13: immediate
          {"> ST $2,(IZ-5)", "618205"},           // 13: displacement
          {">L: SB $1,$2,JR L", "09E10283"},      // 14: pair
          {">L: AN $1,&HF0,JR L", "4C81F083"},    // 14: immediate
          {"> ST &H55,$3", "510355"},             // 15
          {"> PSRM SY,$4,3", "D52440"},           // 16
          {"> PRE IZ,&H1234", "D6403412"},        // 17
          {"> PRE SS,&HABCD", "D700CDAB"},        // 17
          {">L: JR L", "B781"},                   // 18
          {">L: JR NZ,L", "B481"},                // 19
          {"> JP NC,&H1234", "313412"},           // 20
          {"> CAL LZ,&H1234", "723412"},          // 20
          {"> STL &H41", "5241"},                 // 21
          {"> BUPS 5", "5805"},                   // 21
          {"> SUP 9", "5C09"},                    // 21
          {"> JP &H1234", "373412"},              // 22
          {"> CAL &H2000", "770020"},             // 22
          {"> STW &H1234,($SY)", "D0203412"},     // 23
          {"> LDW $2,&H1234", "D1023412"},        // 24
          {"> ST &H7F,($SZ)", "50407F"},          // 25
          {"> PFL &H80", "544080"},               // 25
          {"> ADBM $1,5,4", "CA0165"},            // 26
          {">L: SBBM $1,31,2,JR L", "CB813F83"},  // 27
      },
      false);
}

// In word mode every instruction fills whole words; the three-byte forms that end in a
// jump byte or an address's high byte move that byte to the fourth place, and jumps count
// words from the instruction's last word.
TEST(EncodedLines, EveryLayoutInWordMode) {
  expect_lines(
      {
          {"> NOP", "F800"},                      // 0
          {"> LD $5,$31", "0205"},                // 1
          {">L: STL $3,JR L", "12830081"},        // 2
          {"> PST IE,$4", "1724"},                // 3
          {">L: GST TM,$5,JR L", "1FE50081"},     // 4
          {"> PSR SY,5", "5525"},                 // 5
          {"> PST PD,&H7F", "56207F00"},          // 6
          {"> LD $5,$6", "02650600"},             // 7
          {"> AD (IX+10),$4", "7C040A00"},        // 8
          {"> STLM $3,8", "D203E000"},            // 9
          {"> LDM $1,$31,4", "C2016000"},         // 10
          {">L: ANM $1,$2,3,JR L", "CCE14281"},   // 11
          {">L: AD $1,$31,JR L", "08810081"},     // 12
          {"> LD $3,&H41", "42034100"},           // 13
          {">L: SB $1,$2,JR L", "09E10281"},      // 14
          {"> ST &H55,$3", "51035500"},           // 15
          {"> PSRM SY,$4,3", "D5244000"},         // 16
          {"> PRE IZ,&H1234", "D6403412"},        // 17
          {">L: JR L", "B780"},                   // 18: its own word is offset 0 back
          {">L: JR NZ,L", "B480"},                // 19
          {"> JP NC,&H1234", "31340012"},         // 20
          {"> STL &H41", "5241"},                 // 21
          {"> JP &H1234", "37340012"},            // 22
          {"> STW &H1234,($SY)", "D0203412"},     // 23
          {"> LDW $2,&H1234", "D1023412"},        // 24
          {"> ST &H7F,($SZ)", "50407F00"},        // 25
          {"> ADBM $1,5,4", "CA016500"},          // 26
          {">L: SBBM $1,31,2,JR L", "CB813F81"},  // 27
      },
      true);
}

// LEVEL 1 (the default) prefers the short forms through SX, SY and SZ for $31, $30 and $0
// in operand 2; LEVEL 0 encodes them like other registers unless the source names them.
TEST(EncodedLines, ShortAndGeneralForms) {
  expect_lines(
      {
          {"> ld $5,$31", "0205"},
          {"> LD $5,$30", "0225"},
          {"> LD $5,$0", "0245"},
          {" LEVEL 0\n> ld $5,$31", "02651F"},
          {"> LD $31,$5", "027F05"},
          {" LEVEL 0\n> LD $31,$5", "027F05"},
          {"> LD $31,$30", "023F"},
          {" LEVEL 0\n> LD $5,$SX", "0205"},
          {"> LD $1,$SZ", "0241"},
          {"> LD $31,$SX", "021F"},  // operand 1 is then a plain register
          {"> LD $5,$(sy)", "0225"},
          {" LEVEL 0\n> ADC (IX+$31),$2", "38621F"},
          {" LEVEL 0\n> LD $1,(IX+$SX)", "2801"},
          {" LEVEL 0\n> LD $1,(IX+$31)", "28611F"},
          {" LEVEL 0\n> LDM $1,$31,4", "C2617F"},  // the general form carries 31 in byte 2
          {" LEVEL 0\n> LDM $1,$SX,4", "C20160"},
          {"> LD $SX,$5", "", 9},
          {"> LD $SX,$SY", "", 26},
          {"> LD $2,($SZ)", "1142"},
          {" LEVEL 0\n> LD $2,($0)", "116200"},
      },
      false);
}

// A relative jump counts from the instruction's last byte: up to 127 forward or back.
TEST(EncodedLines, RelativeJumpLimits) {
  expect_lines(
      {
          {">L: JR L+1", "B700"},
          {"> JR L\nL:", "B701"},
          {"> JR L\n DS 126\nL:", "B77F"},
          {"> JR L\n DS 127\nL:", "", 18},  // A + 129
          {"L: DS 126\n> JR L", "B7FF"},    // A - 126
          {"L: DS 127\n> JR L", "", 18},
          {"> JR Z,L\n DS 126\nL:", "B07F"},
          {"L: DS 127\n> JR Z,L", "", 18},
          {"> LD $1,$2,JR L\n DS 126\nL:", "02E1027F"},
          {"> LD $1,$2,JR L\n DS 127\nL:", "", 18},
          {"L: DS 124\n> LD $1,$2,JR L", "02E102FF"},
          {"L: DS 125\n> LD $1,$2,JR L", "", 18},
          {">L: LD $1,$2,JR L+1", "", 18},  // a target inside the instruction
          {"> JR -5", "B785"},
          {"> JR +127", "B77F"},
          {"> JR -0", "B780"},
          {"> JR +128", "", 18},
          {"> JR NC,-127", "B1FF"},
          {"> JR NC,-128", "", 18},
          {"> JR UNKNOWN", "", 15},
      },
      false);
  // Word mode counts words: L is one word at A, DS 8 four words.
  expect_lines(
      {
          {"> JR L\n DS 8\nL:", "B705"},
          {"> JR L\n DS 252\nL:", "B77F"},
          {"> JR L\n DS 254\nL:", "", 18},
          {"L: DS 254\n> JR L", "B7FF"},
          {"L: DS 256\n> JR L", "", 18},
          {"> JR -5", "B785"},  // an explicit offset is taken as it stands
          {"> ADW $1,$31,JR L\n DS 252\nL:", "8881007F"},
          {"> ADW $1,$31,JR L\n DS 254\nL:", "", 18},
      },
      true);
}

TEST(EncodedLines, RangeChecks) {
  expect_lines(
      {
          {"> PSR SX,31", "551F"},
          {"> PSR SX,32", "", 17},
          {"> PST UA,255", "5660FF"},
          {"> PST UA,256", "", 17},
          {"> LD $1,256", "", 17},
          {"> LD $1,256,JR L\nL:", "", 17},
          {"> ST 256,$3", "", 17},
          {"> STL 256", "", 17},
          {"> PPO 256", "", 17},
          {"> ST 256,($SX)", "", 17},
          {"> ADC $1,(IX+256)", "", 17},  // the displacement, found while classifying
          {"> STLM $3,1", "", 17},
          {"> STLM $3,9", "", 17},
          {"> STLM $3,2", "D20320"},
          {"> LDM $1,$2,9", "", 17},
          {"> LDM $1,$2,1,JR L\nL:", "", 17},
          {"> STM $1,(IX+$2),9", "", 17},
          {"> PSRM SX,$1,9", "", 17},
          {"> ADBM $1,32,4", "", 17},
          {"> ADBM $1,31,1", "", 17},
          {"> SBBM $1,31,9,JR L\nL:", "", 17},
          {"> ADBM $1,31,8", "CA01FF"},
          {"> LD $32,$1", "", 26},
          {"> LD $1,$-1", "", 26},
          {"> LD $X,$1\nX: EQU 1", "", 15},
      },
      false);
}

TEST(RelativeOffset, CountsFromTheLastByte) {
  struct Case {
    std::uint16_t target, address;
    std::uint32_t length;
    bool word_mode;
    Error error;
    std::uint8_t offset, direction;
  } cases[] = {
      {0x1000, 0x1000, 2, false, Ok, 1, 0x80},
      {0x1001, 0x1000, 2, false, Ok, 0, 0x00},
      {0x1080, 0x1000, 2, false, Ok, 127, 0x00},
      {0x1081, 0x1000, 2, false, JumpAddressOver, 0, 0},
      {0x1000 - 126, 0x1000, 2, false, Ok, 127, 0x80},
      {0x1000 - 127, 0x1000, 2, false, JumpAddressOver, 0, 0},
      {0x1002, 0x1000, 3, false, Ok, 0, 0x00},
      {0x1001, 0x1000, 3, false, JumpAddressOver, 0, 0},  // inside the instruction
      {0x1005, 0x1000, 2, true, Ok, 5, 0x00},
      {0x1000, 0x1000, 4, true, Ok, 1, 0x80},
      // No jump reaches across the top of memory, either way.
      {0x0010, 0xFFFE, 2, false, JumpAddressOver, 0, 0},
      {0xFFF0, 0x0005, 2, false, JumpAddressOver, 0, 0},
      {0x0000, 0x0005, 2, false, Ok, 6, 0x80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "target " << c.target << " at " << c.address);
    RelativeJump jump{0xEE, 0xEE};
    ASSERT_EQ(relative_offset(c.target, c.address, c.length, c.word_mode, jump), c.error);
    if (c.error == Ok) {
      EXPECT_EQ(jump.offset, c.offset);
      EXPECT_EQ(jump.direction, c.direction);
    } else {
      EXPECT_EQ(jump.offset, 0xEE);
    }
  }
}

TEST(EncodeRow, LayoutOutsideTheKnownOnesIsAMismatch) {
  InsnTemplate row{};
  row.opcode = 0x12;
  row.length = 2;
  row.encoding = 28;
  EncodeRequest request;
  request.byte_count = 2;
  std::array<std::uint8_t, 256> bytes{};
  EXPECT_EQ(encode_row(row, request, bytes), OperationTypeMismatch);
  request.template_index = TemplateCount;
  EXPECT_EQ(encode_instruction(request, bytes), OperationTypeMismatch);
  request.byte_count = 0;  // nothing to encode
  EXPECT_EQ(encode_instruction(request, bytes), Ok);
}

}  // namespace
}  // namespace hdas
