/*
 * Pins down the instruction template table and the ways into it. The first tests check rules that
 * hold for the whole table, then compare sample rows and whole families with expected contents at
 * fixed indexes, so inserting or moving a row shows up here. The index tests check that rows_named
 * and rows_with_opcode each reach every row exactly once. The last test ties the codes used as
 * first operands to the condition and special-register name tables.
 */
#include "hd61700/templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "hd61700/operand_class.h"

namespace hdas {
namespace {

using namespace operand_class;

// Gives failure messages a row to point at, such as "row 0: 00/00 ADC". The index must be below
// TemplateCount because the row is read unchecked. The name is copied into a std::string since %s
// needs a terminating NUL, which a string_view does not promise.
std::string describe(std::size_t index) {
  const InsnTemplate& row = TemplateTable[index];
  char text[96];
  std::snprintf(text, sizeof text, "row %zu: %02X/%02X %s", index, row.opcode, row.bits,
                std::string(row.name_view()).c_str());
  return text;
}

TEST(TemplateTable, OpcodesAscendAndElevenHaveNoRow) {
  std::set<int> opcodes;
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    if (i > 0) {
      // Equal neighbours are allowed, as one opcode can have up to eight rows. The ascending order
      // keeps them together, so a first row and a count can describe them in rows_with_opcode.
      EXPECT_LE(TemplateTable[i - 1].opcode, TemplateTable[i].opcode) << describe(i);
    }
    opcodes.insert(TemplateTable[i].opcode);
  }
  std::vector<int> missing;
  for (int op = 0; op < 256; ++op) {
    if (!opcodes.contains(op)) missing.push_back(op);
  }
  EXPECT_EQ(missing,
            (std::vector<int>{0x19, 0x53, 0x5A, 0x5B, 0x5E, 0x5F, 0x66, 0x67, 0x6E, 0x6F, 0x99}));
}

TEST(TemplateTable, RowsAreWellFormed) {
  std::set<std::pair<int, int>> opcode_bits;
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    const InsnTemplate& row = TemplateTable[i];
    const std::string_view name = row.name_view();
    EXPECT_TRUE(name.size() >= 1 && name.size() <= 5) << describe(i);
    EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        << describe(i);
    // Whatever the name leaves free in its field must be NUL, so no stray characters hide behind a
    // short name.
    EXPECT_TRUE(std::all_of(row.name.begin() + name.size(), row.name.end(), [](char c) {
      return c == '\0';
    })) << describe(i);
    // Only the top three bits may be set, which leaves eight values, 0x00 to 0xE0, for the rows of
    // one opcode.
    EXPECT_EQ(row.bits % 0x20, 0) << describe(i);
    EXPECT_TRUE(row.length >= 1 && row.length <= 4) << describe(i);
    EXPECT_LE(row.encoding, 27) << describe(i);
    // Operands are given from the first on: no gap before a present one.
    for (std::size_t k = 1; k < 4; ++k) {
      // Zero means no operand, so a reader of the row may stop at the first zero.
      if (row.operands[k] != 0) {
        EXPECT_NE(row.operands[k - 1], 0) << describe(i);
      }
    }
    // Opcode and second-byte bits tell every form apart.
    EXPECT_TRUE(opcode_bits.insert({row.opcode, row.bits}).second) << describe(i);
  }
}

TEST(TemplateTable, HasOneHundredFortyNames) {
  std::set<std::string_view> names;
  // The set keeps views, not copies, so the rows are taken by reference from the table itself.
  for (const InsnTemplate& row : TemplateTable) names.insert(row.name_view());
  EXPECT_EQ(names.size(), 140u);
  for (std::string_view name : {"ADBCM", "BUPS", "CANI", "LDW", "PSRM", "RTNI", "TRP", "XRW"}) {
    EXPECT_TRUE(names.contains(name)) << name;
  }
}

// One expected table row and the index where it must stand. Operands left out of an initializer
// become zero, so {Reg, Jump} also demands that the third and fourth are absent. For example, {3,
// 0x00, 0x60, 3, 7, "ADC", {Reg, Reg}} says that row 3 has opcode 0x00, bits 0x60, length 3 and
// encoding 7.
struct Row {
  std::size_t index;
  std::uint8_t opcode, bits, length, encoding;
  std::string_view name;
  std::array<std::uint16_t, 4> operands;
};

// At least one row of every family and of the single rows, at its place in the table.
const Row SampleRows[] = {
    // pair, B = Reg
    {0, 0x00, 0x00, 2, 1, "ADC", {Reg, RegSX}},
    {3, 0x00, 0x60, 3, 7, "ADC", {Reg, Reg}},
    {6, 0x00, 0xC0, 3, 12, "ADC", {Reg, RegSZ, Jump}},
    {7, 0x00, 0xE0, 4, 14, "ADC", {Reg, Reg, Jump}},
    {17, 0x02, 0x20, 2, 1, "LD", {Reg, RegSY}},
    {127, 0x0F, 0xE0, 4, 14, "XR", {Reg, Reg, Jump}},
    {613, 0x8F, 0xE0, 4, 14, "XRW", {Reg, Reg, Jump}},
    // pair, B = Ind
    {138, 0x11, 0x40, 2, 1, "LD", {Reg, IndSZ}},
    {143, 0x11, 0xE0, 4, 14, "LD", {Reg, Ind, Jump}},
    {614, 0x90, 0x00, 2, 1, "STW", {Reg, IndSX}},
    // unary
    {144, 0x12, 0x00, 2, 1, "STL", {Reg}},
    {149, 0x14, 0x40, 2, 1, "PFL", {Reg}},
    {151, 0x14, 0xC0, 3, 2, "PFL", {Reg, Jump}},
    {175, 0x18, 0xA0, 3, 2, "ROU", {Reg, Jump}},
    {635, 0x94, 0x80, 3, 2, "PPOW", {Reg, Jump}},
    // special
    {157, 0x15, 0xC0, 3, 4, "PSR", {0x1500, Reg, Jump}},
    {210, 0x1F, 0x60, 2, 3, "GST", {0x0C00, Reg}},
    {213, 0x1F, 0xE0, 3, 4, "GST", {0x0C00, Reg, Jump}},
    {650, 0x97, 0x00, 2, 3, "PRE", {0x0F00, Reg}},
    {691, 0x9F, 0x60, 2, 3, "GRE", {0x0D00, Reg}},
    // index
    {214, 0x20, 0x00, 2, 1, "ST", {Reg, 0x02B0}},
    {221, 0x20, 0xE0, 3, 7, "ST", {Reg, 0x0380}},
    {224, 0x21, 0x40, 2, 1, "ST", {Reg, 0x0490}},
    {791, 0xAD, 0xE0, 3, 7, "LDDW", {Reg, 0x0580}},
    // index-first
    {322, 0x38, 0x00, 2, 3, "ADC", {0x02B0, Reg}},
    {329, 0x38, 0xE0, 3, 8, "ADC", {0x0380, Reg}},
    {865, 0xBF, 0xE0, 3, 8, "SBW", {0x0580, Reg}},
    // index-count
    {1059, 0xE8, 0x00, 3, 10, "LDM", {Reg, 0x02B0, Count}},
    {1074, 0xE9, 0xE0, 3, 10, "LDM", {Reg, 0x0580, Count}},
    // plain
    {262, 0x26, 0x00, 2, 1, "PHS", {Reg}},
    {793, 0xAF, 0x00, 2, 1, "PPUW", {Reg}},
    {1007, 0xDE, 0x00, 2, 1, "JP", {Reg}},
    // immediate
    {390, 0x42, 0x00, 3, 13, "LD", {Reg, Imm8}},
    {391, 0x42, 0x80, 4, 14, "LD", {Reg, Imm8, Jump}},
    // branch
    {314, 0x30, 0x00, 3, 20, "JP", {0x1500, Imm16}},
    {321, 0x37, 0x00, 3, 22, "JP", {Imm16}},
    {468, 0x76, 0x00, 3, 20, "CAL", {0x1B00, Imm16}},
    {795, 0xB1, 0x00, 2, 19, "JR", {0x1A00, Jump}},
    {801, 0xB7, 0x00, 2, 18, "JR", {Jump}},
    {1113, 0xF4, 0x00, 1, 0, "RTN", {0x1800}},
    {1116, 0xF7, 0x00, 1, 0, "RTN", {}},
    // displacement and displacement-first
    {441, 0x61, 0x80, 3, 13, "ST", {Reg, 0x050B}},
    {450, 0x68, 0x00, 3, 13, "LD", {Reg, 0x020B}},
    {471, 0x78, 0x80, 3, 8, "ADC", {0x030B, Reg}},
    {485, 0x7F, 0x80, 3, 8, "SB", {0x050B, Reg}},
    // multi
    {882, 0xC2, 0x00, 3, 10, "LDM", {Reg, RegSX, Count}},
    {889, 0xC2, 0xE0, 4, 11, "LDM", {Reg, Reg, Count, Jump}},
    {981, 0xCF, 0xE0, 4, 11, "XRM", {Reg, Reg, Count, Jump}},
    // count
    {986, 0xD2, 0x00, 3, 9, "STLM", {Reg, Count}},
    {1004, 0xDB, 0x40, 3, 9, "INVM", {Reg, Count}},
    {1108, 0xEF, 0x00, 3, 9, "PPUM", {Reg, Count}},
    // bare
    {1117, 0xF8, 0x00, 1, 0, "NOP", {}},
    {1124, 0xFF, 0x00, 1, 0, "TRP", {}},
    // single rows
    {418, 0x50, 0x00, 3, 25, "ST", {Imm8, IndSX}},
    {420, 0x50, 0x40, 3, 25, "ST", {Imm8, IndSZ}},
    {421, 0x51, 0x00, 3, 15, "ST", {Imm8, Reg}},
    {422, 0x52, 0x00, 2, 21, "STL", {Imm8}},
    {424, 0x54, 0x40, 3, 25, "PFL", {Imm8}},
    {427, 0x55, 0x40, 2, 5, "PSR", {0x1500, Imm5}},
    {433, 0x57, 0x20, 3, 6, "PST", {0x0B00, Imm8}},
    {434, 0x58, 0x00, 2, 21, "BUPS", {Imm8}},
    {437, 0x5D, 0x00, 2, 21, "SDN", {Imm8}},
    {946, 0xCA, 0x00, 3, 26, "ADBM", {Reg, Imm5, Count}},
    {949, 0xCB, 0x80, 4, 27, "SBBM", {Reg, Imm5, Count, Jump}},
    {982, 0xD0, 0x00, 4, 23, "STW", {Imm16, IndSX}},
    {985, 0xD1, 0x00, 4, 24, "LDW", {Reg, Imm16}},
    {991, 0xD5, 0x40, 3, 16, "PSRM", {0x1500, Reg, Count}},
    {995, 0xD6, 0x60, 4, 17, "PRE", {0x0E00, Imm16}},
    {996, 0xD7, 0x00, 4, 17, "PRE", {0x0F00, Imm16}},
    {997, 0xD8, 0x00, 1, 0, "BUP", {}},
    {998, 0xD9, 0x00, 1, 0, "BDN", {}},
    {1008, 0xDF, 0x00, 2, 1, "JP", {Ind}},
};

TEST(TemplateTable, SampleRowsOfEveryFamily) {
  for (const Row& want : SampleRows) {
    // This has to stop the test before the table is read at an index beyond its end.
    ASSERT_LT(want.index, TemplateCount);
    const InsnTemplate& row = TemplateTable[want.index];
    SCOPED_TRACE(describe(want.index));
    EXPECT_EQ(row.opcode, want.opcode);
    EXPECT_EQ(row.bits, want.bits);
    EXPECT_EQ(row.length, want.length);
    EXPECT_EQ(row.encoding, want.encoding);
    EXPECT_EQ(row.name_view(), want.name);
    EXPECT_EQ(row.operands, want.operands);
  }
}

TEST(TemplateTable, RowsOfOneOpcodeFollowTheirFamily) {
  // An index family: IX+ and IX- under P, IZ+ and IZ- under P + 1, each $31 $30 $0 any.
  const std::uint16_t bases[4] = {0x0200, 0x0300, 0x0400, 0x0500};
  const std::uint16_t lows[4] = {0xB0, 0xA0, 0x90, 0x80};
  for (std::size_t i = 0; i < 16; ++i) {
    // The sixteen rows are computed from i: i / 8 picks the opcode, i % 8 the bits, i / 4 the base
    // and i % 4 the low byte. For i = 13 that gives opcode 0x29, bits 0xA0 and operand 0x0500 +
    // 0xA0 = 0x05A0. The fourth form of each group, which takes any register, is one byte longer.
    const InsnTemplate& row = TemplateTable[264 + i];  // "LD" at 0x28 and 0x29
    SCOPED_TRACE(describe(264 + i));
    EXPECT_EQ(row.opcode, 0x28 + i / 8);
    EXPECT_EQ(row.bits, (i % 8) * 0x20);
    EXPECT_EQ(row.operands[1], bases[i / 4] + lows[i % 4]);
    EXPECT_EQ(row.length, i % 4 == 3 ? 3 : 2);
  }
  // A unary family of four names: the plain rows first, then those with a jump.
  const std::string_view names[4] = {"DID", "DIU", "BYD", "BYU"};
  for (std::size_t i = 0; i < 8; ++i) {
    // For i = 5 this expects DIU with bits 0xA0 and a jump, so in this family bit 0x80 marks the
    // jump rows.
    const InsnTemplate& row = TemplateTable[178 + i];
    SCOPED_TRACE(describe(178 + i));
    EXPECT_EQ(row.opcode, 0x1A);
    EXPECT_EQ(row.name_view(), names[i % 4]);
    EXPECT_EQ(row.bits, i * 0x20);
    EXPECT_EQ(row.operands[1], i < 4 ? 0 : Jump);
  }
  // The branch conditions in opcode order.
  const std::uint16_t conditions[7] = {0x1500, 0x1A00, 0x1600, 0x1700, 0x1800, 0x1900, 0x1B00};
  for (std::size_t k = 0; k < 7; ++k) {
    // These are the seven conditional RTN rows, opcodes 0xF0 to 0xF6. The codes do not ascend with
    // the opcode: 0x1A00 comes second.
    EXPECT_EQ(TemplateTable[1109 + k].operands[0], conditions[k]) << describe(1109 + k);
  }
}

TEST(TemplateIndex, ListsEveryRowUnderItsNameInTableOrder) {
  std::set<std::string_view> names;
  for (const InsnTemplate& row : TemplateTable) names.insert(row.name_view());
  std::size_t total = 0;
  for (std::string_view name : names) {
    const auto rows = rows_named(name);
    ASSERT_FALSE(rows.empty()) << name;
    // is_sorted lets equal neighbours pass and adjacent_find rules them out, so together they
    // demand strictly ascending indexes.
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()) &&
                std::adjacent_find(rows.begin(), rows.end()) == rows.end())
        << name;
    for (std::uint16_t index : rows) EXPECT_EQ(TemplateTable[index].name_view(), name);
    total += rows.size();
  }
  // Every listed row carries the name it was found under and no list repeats one, so an equal
  // total means that no row is missing.
  EXPECT_EQ(total, TemplateCount);
}

TEST(TemplateIndex, NamesSeveralOpcodes) {
  auto opcodes_of = [](std::string_view name) {
    std::set<int> opcodes;
    for (std::uint16_t index : rows_named(name)) opcodes.insert(TemplateTable[index].opcode);
    return opcodes;
  };
  EXPECT_EQ(opcodes_of("LD"), (std::set<int>{0x02, 0x11, 0x28, 0x29, 0x42, 0x68, 0x69}));
  EXPECT_EQ(opcodes_of("LDM"), (std::set<int>{0xC2, 0xE8, 0xE9}));
  EXPECT_EQ(opcodes_of("JP"),
            (std::set<int>{0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0xDE, 0xDF}));
  EXPECT_EQ(opcodes_of("PRE"), (std::set<int>{0x96, 0x97, 0xD6, 0xD7}));
  // Opcodes 0x02, 0x11, 0x28 and 0x29 have eight LD rows each, which leaves six for 0x42, 0x68 and
  // 0x69. The eight RTN rows are seven with a condition and one without.
  EXPECT_EQ(rows_named("LD").size(), 38u);
  EXPECT_EQ(rows_named("RTN").size(), 8u);
}

TEST(TemplateIndex, ListsEveryRowUnderItsOpcode) {
  std::size_t total = 0;
  // The counter is an int because a std::uint8_t would wrap to 0 and never reach 256.
  for (int opcode = 0; opcode < 256; ++opcode) {
    const RowRange range = rows_with_opcode(static_cast<std::uint8_t>(opcode));
    for (std::size_t r = range.first; r < range.first + range.count; ++r) {
      EXPECT_EQ(TemplateTable[r].opcode, opcode) << r;
    }
    // Consecutive: the rows just outside the range have other opcodes.
    if (range.count != 0 && range.first > 0) {
      // The guards keep both neighbour checks inside the table: opcode 0x00 starts at row 0 and
      // has no row before it, and 0xFF ends at the last row.
      EXPECT_NE(TemplateTable[range.first - 1].opcode, opcode);
    }
    if (range.count != 0 && range.first + range.count < TemplateCount) {
      EXPECT_NE(TemplateTable[range.first + range.count].opcode, opcode);
    }
    total += range.count;
  }
  // Ranges of different opcodes cannot share a row, so this total means that every row lies in
  // one.
  EXPECT_EQ(total, TemplateCount);
  for (const int none : {0x19, 0x53, 0x5A, 0x5B, 0x5E, 0x5F, 0x66, 0x67, 0x6E, 0x6F, 0x99}) {
    EXPECT_EQ(rows_with_opcode(static_cast<std::uint8_t>(none)).count, 0u) << none;
  }
  EXPECT_EQ(rows_with_opcode(0x02).count, 8u);
  EXPECT_EQ(rows_with_opcode(0xFF).first, TemplateCount - 1);
}

TEST(TemplateIndex, FindsOnlyExactUpperCaseNames) {
  // The list type is spelled out because the elements mix literals and a string_view. The near
  // misses each aim at one slip: "L" at prefix matching, "ADBCMX" at cutting a key to five
  // characters, and "LD" with a NUL at comparing against the padded name field.
  for (std::string_view key : std::initializer_list<std::string_view>{
           "", "ld", "Ld", "L", "LDX", "ADBCMX", "FOO", std::string_view("LD\0", 3), "BUP "}) {
    EXPECT_TRUE(rows_named(key).empty()) << key;
  }
  // BUP is a prefix of BUPS, yet each finds just its own single row.
  EXPECT_EQ(rows_named("BUP").size(), 1u);
  EXPECT_EQ(rows_named("BUPS").size(), 1u);
}

TEST(NameTables, ConditionsAndSpecialRegisters) {
  // Two names of one condition.
  EXPECT_EQ(ConditionTable[6].name, "LNZ");
  EXPECT_EQ(ConditionTable[7].name, "NLZ");
  EXPECT_EQ(ConditionTable[6].code, ConditionTable[7].code);
  // SZ and the condition Z share a code; they never meet in one operand position.
  EXPECT_EQ(SpecialRegisterTable[15].code, ConditionTable[0].code);
  // The EU names stand for IB, SX, SY and SZ.
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint16_t code = SpecialRegisterTable[SpecialRegisterRowsAllDialects + i].code;
    // Maps the four extra rows to general rows 2, 13, 14 and 15; IB does not stand next to the
    // other three.
    const std::size_t general = i == 0 ? 2 : 12 + i;
    EXPECT_EQ(code, SpecialRegisterTable[general].code);
  }
  // Every special-register and condition code of a row is one the tables give.
  std::set<std::uint16_t> codes;
  // Both tables go into one set because a first operand may come from either: 0x1500 is the first
  // operand of PSR rows and of a conditional JP. The check therefore shows that a code has a name,
  // not that it comes from the right table.
  for (const NamedCode& c : SpecialRegisterTable) codes.insert(c.code);
  for (const NamedCode& c : ConditionTable) codes.insert(c.code);
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    const std::uint16_t op1 = TemplateTable[i].operands[0];
    if (is_named_code(op1)) {
      EXPECT_TRUE(codes.contains(op1)) << describe(i);
    }
  }
}

}  // namespace
}  // namespace hdas
