#include "hd61700/layouts.h"

#include <gtest/gtest.h>

#include <string>

#include "hd61700/encoder.h"
#include "hd61700/layout_reader.h"
#include "hd61700/relative_jump.h"

namespace hdas {
namespace {

std::size_t row_of(std::uint8_t opcode, std::uint8_t bits) {
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    if (TemplateTable[i].opcode == opcode && TemplateTable[i].bits == bits) return i;
  }
  ADD_FAILURE() << "no row " << int{opcode} << "/" << int{bits};
  return 0;
}

TEST(AddressOperand, NamesTheOperandAndWhereItsBytesStand) {
  struct Case {
    std::uint8_t opcode, bits;
    bool word_mode;
    AddressOperand expected;
  };
  constexpr auto Code = AddressUse::Code, Data = AddressUse::Data;
  const Case cases[] = {
      {0xB7, 0x00, false, {Code, true, false, 0, 1, 1}},   // JR e
      {0xB4, 0x00, true, {Code, true, false, 1, 1, 1}},    // JR NZ,e
      {0x02, 0x80, false, {Code, true, true, 2, 2, 2}},    // LD $r,$SX,JR e
      {0x02, 0x80, true, {Code, true, true, 2, 3, 3}},     // ... padded: the jump byte last
      {0xC2, 0xE0, false, {Code, true, true, 3, 3, 3}},    // LDM $r,$r,c,JR e
      {0x37, 0x00, false, {Code, false, false, 0, 1, 2}},  // JP nn
      {0x37, 0x00, true, {Code, false, false, 0, 1, 3}},
      {0x71, 0x00, true, {Code, false, false, 1, 1, 3}},   // CAL NC,nn
      {0xD1, 0x00, true, {Data, false, false, 1, 2, 3}},   // LDW $r,nn
      {0xD6, 0x40, false, {Data, false, false, 1, 2, 3}},  // PRE IZ,nn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << int{c.opcode} << "/" << int{c.bits} << (c.word_mode ? " /w" : ""));
    const AddressOperand a = address_operand(TemplateTable[row_of(c.opcode, c.bits)], c.word_mode);
    EXPECT_EQ(a.use, c.expected.use);
    EXPECT_EQ(a.relative, c.expected.relative);
    EXPECT_EQ(a.tail, c.expected.tail);
    EXPECT_EQ(a.operand, c.expected.operand);
    EXPECT_EQ(a.low, c.expected.low);
    EXPECT_EQ(a.high, c.expected.high);
  }
  // A 16-bit value that is no address, a register jump, none at all.
  for (const auto& [opcode, bits] :
       {std::pair{0xD0, 0x20}, {0xDE, 0x00}, {0xDF, 0x00}, {0x02, 0x60}, {0xF7, 0x00}}) {
    EXPECT_EQ(address_operand(TemplateTable[row_of(opcode, bits)], false).use, AddressUse::None)
        << opcode;
  }
}

// The address the query names is the one the encoder wrote and the reader reads back.
TEST(AddressOperand, AgreesWithTheEncodedBytes) {
  for (const bool word_mode : {false, true}) {
    for (std::size_t r = 0; r < TemplateCount; ++r) {
      const InsnTemplate& row = TemplateTable[r];
      const AddressOperand a = address_operand(row, word_mode);
      if (a.use == AddressUse::None) continue;
      const std::uint32_t length = row.length + (word_mode && row.length % 2 != 0 ? 1u : 0u);
      EncodeRequest request;
      request.address = 0x4000;
      request.byte_count = length;
      request.word_mode = word_mode;
      for (std::size_t k = 0; k < 4; ++k) {
        if (field_of(row, k).place == Place::Count) request.values[k] = 2;
      }
      request.values[a.operand] = a.relative ? 0x4000 + 0x40 : 0xBEEF;
      std::array<std::uint8_t, 256> bytes{};
      ASSERT_EQ(encode_row(row, request, bytes), Ok) << r;
      if (a.relative) {
        EXPECT_EQ(bytes[a.low], 0x40 - (length / (word_mode ? 2 : 1) - 1)) << r;
      } else {
        EXPECT_EQ(bytes[a.low] | bytes[a.high] << 8, 0xBEEF) << r;
      }
      const ReadOperands read = read_operands(row, bytes, 0x4000, length, word_mode);
      EXPECT_EQ(read.values[a.operand], request.values[a.operand]) << r;
    }
  }
}

// Every jump byte reads back as the byte itself, except where two bytes name one target
// (the distances 0 forward and back) and where the byte points backward into the
// instruction past its first unit, which the encoder measures forward and refuses.
TEST(RelativeJump, TheTargetOfEveryByteGivesTheByteBack) {
  constexpr std::uint16_t Address = 0x8000;
  for (const bool word_mode : {false, true}) {
    for (const std::uint32_t length : {2u, 4u}) {
      const std::uint32_t units = word_mode ? length / 2 : length;
      const std::uint32_t last = Address + units - 1;
      for (unsigned byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(testing::Message() << byte << " length " << length << " word " << word_mode);
        const std::uint16_t target =
            jump_target(static_cast<std::uint8_t>(byte), Address, length, word_mode);
        RelativeJump jump;
        if (relative_offset(target, Address, length, word_mode, jump) != Ok) {
          EXPECT_TRUE(Address < target && target < last);
          continue;
        }
        const unsigned given = jump.offset | jump.direction;
        EXPECT_EQ(jump_target(static_cast<std::uint8_t>(given), Address, length, word_mode),
                  target);
        if ((byte & 0x7F) != 0) {
          EXPECT_EQ(given, byte);
        }
      }
    }
  }
}

}  // namespace
}  // namespace hdas
