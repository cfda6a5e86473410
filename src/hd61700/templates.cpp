/*
 * Builds the table of instruction rows at compile time, proves its consistency, and serves it by
 * mnemonic and by opcode. Four functions feed a Builder in ascending opcode order, each family
 * method adding the rows of one pattern. The static_asserts then check row count, order, operand
 * layouts and addresses, so a wrong row stops the compilation instead of giving wrong code. From
 * the checked rows come two indexes: names sorted by packed key behind a hash table, and a range
 * of rows for each opcode. The look-ups at the end only read these constants.
 */
#include "hd61700/templates.h"

#include <algorithm>
#include <initializer_list>

#include "hd61700/layouts.h"
#include "hd61700/operand_class.h"
#include "hd61700/operand_kind.h"

namespace hdas {
namespace {

using namespace operand_class;
using Table = std::array<InsnTemplate, TemplateCount>;

// Special-register and condition codes as the rows carry them.
inline constexpr std::uint16_t PE = 0x0600, PD = 0x0700, IB = 0x0800, UA = 0x0900;
inline constexpr std::uint16_t IA = 0x0A00, IE = 0x0B00, TM = 0x0C00, KY = 0x0D00;
inline constexpr std::uint16_t US = 0x0E00, SS = 0x0F00, IX = 0x1000, IY = 0x1100;
inline constexpr std::uint16_t IZ = 0x1200, SX = 0x1300, SY = 0x1400, SZ = 0x1500;

// Opcodes P .. P + 6 of a branch family test these conditions; P + 7 branches always.
inline constexpr std::uint16_t BranchConditions[7] = {0x1500, 0x1A00, 0x1600, 0x1700,
                                                      0x1800, 0x1900, 0x1B00};

// The index bases in the order the index families use them: opcode P takes IX+ and IX-
// (second half 0x80), opcode P + 1 takes IZ+ and IZ-.
struct IndexBase {
  // Added to the family's first opcode P.
  std::uint8_t opcode_offset;
  // Added to the second byte: the upper half, 0x80, selects the minus direction.
  std::uint8_t half;
  // The high byte of the operand class; the families add a register form or Imm8 to it.
  std::uint16_t base;
};
inline constexpr IndexBase IndexBases[4] = {
    {0, 0x00, 0x0200}, {0, 0x80, 0x0300}, {1, 0x00, 0x0400}, {1, 0x80, 0x0500}};

// The second operand of the four short-to-general variants: SX, SY, SZ, then any.
inline constexpr std::uint16_t SpecificLow[4] = {0x30, 0x20, 0x10, 0x00};

// The position is the low digit of the opcode: AD, at 8, is 0x08 with a register and 0x48 with an
// immediate value. Reordering the names changes the opcodes.
inline constexpr std::string_view ByteAluNames[16] = {"ADC", "SBC", "LD", "LDC", "ANC", "NAC",
                                                      "ORC", "XRC", "AD", "SB",  "ADB", "SBB",
                                                      "AN",  "NA",  "OR", "XR"};
// In the order of ByteAluNames, from opcode 0x80 on: ADW, at 8, is 0x88.
inline constexpr std::string_view WordAluNames[16] = {"ADCW", "SBCW", "LDW", "LDCW", "ANCW", "NACW",
                                                      "ORCW", "XRCW", "ADW", "SBW",  "ADBW", "SBBW",
                                                      "ANW",  "NAW",  "ORW", "XRW"};

// One of several mnemonics that share an opcode and are told apart by bits of the second byte.
struct NamedBits {
  std::string_view name;
  std::uint8_t bits;
};

// The counterpart for a shared mnemonic: here the special register chooses the bits.
struct CodeBits {
  std::uint16_t code;
  std::uint8_t bits;
};

// The operand order of an index family: register then index, index then register, or register,
// index and a byte count.
enum class IndexForm { Plain, First, Count };

// Appends rows family by family; running past the table's size or a name of more than
// five characters stops the compilation.
struct Builder {
  Table rows{};
  // Also the position of the next row to write; at the end it must equal TemplateCount.
  std::size_t count = 0;

  // The order of the calls is the order of the table. Operands left out stay 0, and a throw
  // reached during constant evaluation is a compile error.
  constexpr void add(std::uint8_t opcode, std::uint8_t bits, std::uint8_t length,
                     std::uint8_t encoding, std::string_view name, std::uint16_t op1 = 0,
                     std::uint16_t op2 = 0, std::uint16_t op3 = 0, std::uint16_t op4 = 0) {
    if (count >= rows.size()) throw "more rows than the table holds";
    if (name.empty() || name.size() > 5) throw "a mnemonic has 1 to 5 characters";
    InsnTemplate& row = rows[count++];
    row.opcode = opcode;
    row.bits = bits;
    row.length = length;
    row.encoding = encoding;
    for (std::size_t i = 0; i < name.size(); ++i) row.name[i] = name[i];
    row.operands = {op1, op2, op3, op4};
  }

  // Register with register (B = Reg) or register indirect (B = Ind); the SX, SY, SZ
  // forms take two bytes, the general form three; each again with a jump.
  constexpr void pair(std::uint8_t opcode, std::string_view name, std::uint16_t b) {
    // The three specific forms have bits 0x00, 0x20 and 0x40 and class b + 0x30, 0x20 and 0x10.
    // The general form has bits 0x60 and plain b, and its extra byte holds the register number.
    for (int i = 0; i < 4; ++i) {
      const auto bits = static_cast<std::uint8_t>(i * 0x20);
      const auto op2 = static_cast<std::uint16_t>(b + SpecificLow[i]);
      if (i < 3) {
        add(opcode, bits, 2, 1, name, Reg, op2);
      } else {
        add(opcode, bits, 3, 7, name, Reg, op2);
      }
    }
    // The same four forms with 0x80 added and one more byte for the jump, so the general one has
    // bits 0xE0 and four bytes.
    for (int i = 0; i < 4; ++i) {
      const auto bits = static_cast<std::uint8_t>(0x80 + i * 0x20);
      const auto op2 = static_cast<std::uint16_t>(b + SpecificLow[i]);
      if (i < 3) {
        add(opcode, bits, 3, 12, name, Reg, op2, Jump);
      } else {
        add(opcode, bits, 4, 14, name, Reg, op2, Jump);
      }
    }
  }

  // Gives two rows per name, first all without a jump and then all with one: PFL with bits 0x40
  // returns as 0xC0 and grows from two bytes to three.
  constexpr void unary(std::uint8_t opcode, std::initializer_list<NamedBits> names) {
    for (const NamedBits& n : names) add(opcode, n.bits, 2, 1, n.name, Reg);
    for (const NamedBits& n : names) {
      add(opcode, static_cast<std::uint8_t>(n.bits + 0x80), 3, 2, n.name, Reg, Jump);
    }
  }

  // Like unary, but with one name for all rows and the special register as first operand. Its code
  // is placed in no field, so the bits alone tell the registers apart: TM with 0x60 becomes 0xE0
  // in the jump form.
  constexpr void special(std::uint8_t opcode, std::string_view name,
                         std::initializer_list<CodeBits> registers) {
    for (const CodeBits& r : registers) add(opcode, r.bits, 2, 3, name, r.code, Reg);
    for (const CodeBits& r : registers) {
      add(opcode, static_cast<std::uint8_t>(r.bits + 0x80), 3, 4, name, r.code, Reg, Jump);
    }
  }

  // Sixteen rows over opcodes P and P + 1: per index base the displacement registers
  // $31, $30, $0 (two bytes, or three with a count) and then any register.
  constexpr void index(std::uint8_t p, std::string_view name, IndexForm form) {
    // IndexBases lists both directions of P before those of P + 1, which keeps the opcodes
    // ascending.
    for (const IndexBase& ib : IndexBases) {
      const auto opcode = static_cast<std::uint8_t>(p + ib.opcode_offset);
      for (int i = 0; i < 4; ++i) {
        const auto bits = static_cast<std::uint8_t>(ib.half + i * 0x20);
        // For IX- and i = 2 the class is 0x0300 + 0x80 + 0x10 = 0x0390, and the bits are 0x80 +
        // 0x40 = 0xC0.
        const auto index = static_cast<std::uint16_t>(ib.base + 0x80 + SpecificLow[i]);
        const bool short_form = i < 3;
        switch (form) {
          case IndexForm::Plain:
            add(opcode, bits, short_form ? 2 : 3, short_form ? 1 : 7, name, Reg, index);
            break;
          case IndexForm::First:
            add(opcode, bits, short_form ? 2 : 3, short_form ? 3 : 8, name, index, Reg);
            break;
          // The count needs the third byte in any case, so the specific registers save nothing
          // here and all four forms share one layout.
          case IndexForm::Count:
            add(opcode, bits, 3, 10, name, Reg, index, Count);
            break;
        }
      }
    }
  }

  constexpr void plain(std::uint8_t opcode, std::string_view name) {
    add(opcode, 0x00, 2, 1, name, Reg);
  }

  // The second byte holds only the register and the jump flag, which is why the two forms use bits
  // 0x00 and 0x80.
  constexpr void immediate(std::uint8_t opcode, std::string_view name) {
    add(opcode, 0x00, 3, 13, name, Reg, Imm8);
    add(opcode, 0x80, 4, 14, name, Reg, Imm8, Jump);
  }

  // Opcodes P .. P + 7: seven conditional forms, then the unconditional one.
  constexpr void branch(std::uint8_t p, std::string_view name, std::uint8_t length,
                        std::uint8_t conditional_encoding, std::uint8_t unconditional_encoding,
                        std::uint16_t target) {
    // The target is operand 2 behind a condition but operand 1 without one, hence the two
    // encodings. For P = 0x30 the conditional rows are 0x30 to 0x36 and the unconditional one is
    // 0x37.
    for (int k = 0; k < 7; ++k) {
      add(static_cast<std::uint8_t>(p + k), 0x00, length, conditional_encoding, name,
          BranchConditions[k], target);
    }
    add(static_cast<std::uint8_t>(p + 7), 0x00, length, unconditional_encoding, name, target);
  }

  // Index with an 8-bit displacement over opcodes P and P + 1.
  constexpr void displacement(std::uint8_t p, std::string_view name, bool index_first) {
    for (const IndexBase& ib : IndexBases) {
      const auto opcode = static_cast<std::uint8_t>(p + ib.opcode_offset);
      const auto index = static_cast<std::uint16_t>(ib.base + Imm8);
      if (index_first) {
        add(opcode, ib.half, 3, 8, name, index, Reg);
      } else {
        add(opcode, ib.half, 3, 13, name, Reg, index);
      }
    }
  }

  // Eight rows: the four forms of the second register with a count, then the same with a jump. The
  // specific forms are no shorter than the general one, since the count takes a byte anyway.
  constexpr void multi(std::uint8_t opcode, std::string_view name) {
    for (int i = 0; i < 4; ++i) {
      add(opcode, static_cast<std::uint8_t>(i * 0x20), 3, 10, name, Reg,
          static_cast<std::uint16_t>(Reg + SpecificLow[i]), Count);
    }
    for (int i = 0; i < 4; ++i) {
      add(opcode, static_cast<std::uint8_t>(0x80 + i * 0x20), 4, 11, name, Reg,
          static_cast<std::uint16_t>(Reg + SpecificLow[i]), Count, Jump);
    }
  }

  // As unary does, but with a byte count and without jump forms.
  constexpr void count_form(std::uint8_t opcode, std::initializer_list<NamedBits> names) {
    for (const NamedBits& n : names) add(opcode, n.bits, 3, 9, n.name, Reg, Count);
  }

  constexpr void bare(std::uint8_t opcode, std::string_view name) { add(opcode, 0x00, 1, 0, name); }
};

// Opcodes 0x00 to 0x4F. The calls must stay in opcode order, or opcodes_ascend fails; an opcode
// without a call, such as 0x19, simply has no row.
constexpr void byte_operations(Builder& t) {
  for (int k = 0; k < 16; ++k) t.pair(static_cast<std::uint8_t>(k), ByteAluNames[k], Reg);
  t.pair(0x10, "ST", Ind);
  t.pair(0x11, "LD", Ind);
  t.unary(0x12, {{"STL", 0x00}});
  t.unary(0x13, {{"LDL", 0x00}});
  t.unary(0x14, {{"PPO", 0x00}, {"PFL", 0x40}});
  t.special(0x15, "PSR", {{SX, 0x00}, {SY, 0x20}, {SZ, 0x40}});
  t.special(0x16, "PST", {{PE, 0x00}, {PD, 0x20}, {IB, 0x40}, {UA, 0x60}});
  t.special(0x17, "PST", {{IA, 0x00}, {IE, 0x20}});
  t.unary(0x18, {{"ROD", 0x00}, {"ROU", 0x20}, {"BID", 0x40}, {"BIU", 0x60}});
  t.unary(0x1A, {{"DID", 0x00}, {"DIU", 0x20}, {"BYD", 0x40}, {"BYU", 0x60}});
  t.unary(0x1B, {{"CMP", 0x00}, {"INV", 0x40}});
  t.unary(0x1C, {{"GPO", 0x00}, {"GFL", 0x40}});
  t.special(0x1D, "GSR", {{SX, 0x00}, {SY, 0x20}, {SZ, 0x40}});
  t.special(0x1E, "GST", {{PE, 0x00}, {PD, 0x20}, {IB, 0x40}, {UA, 0x60}});
  t.special(0x1F, "GST", {{IA, 0x00}, {IE, 0x20}, {TM, 0x60}});
  // An index family fills two opcodes, here 0x20 and 0x21, so the next one starts two further on.
  t.index(0x20, "ST", IndexForm::Plain);
  t.index(0x22, "STI", IndexForm::Plain);
  t.index(0x24, "STD", IndexForm::Plain);
  t.plain(0x26, "PHS");
  t.plain(0x27, "PHU");
  t.index(0x28, "LD", IndexForm::Plain);
  t.index(0x2A, "LDI", IndexForm::Plain);
  t.index(0x2C, "LDD", IndexForm::Plain);
  t.plain(0x2E, "PPS");
  t.plain(0x2F, "PPU");
  t.branch(0x30, "JP", 3, 20, 22, Imm16);
  t.index(0x38, "ADC", IndexForm::First);
  t.index(0x3A, "SBC", IndexForm::First);
  t.index(0x3C, "AD", IndexForm::First);
  t.index(0x3E, "SB", IndexForm::First);
  for (int k = 0; k < 16; ++k) t.immediate(static_cast<std::uint8_t>(0x40 + k), ByteAluNames[k]);
}

// Opcodes 0x50 to 0x7F, where most rows carry an immediate value, a displacement or an absolute
// target. Irregular rows are written out one by one with add.
constexpr void immediate_rows(Builder& t) {
  t.add(0x50, 0x00, 3, 25, "ST", Imm8, IndSX);
  t.add(0x50, 0x20, 3, 25, "ST", Imm8, IndSY);
  t.add(0x50, 0x40, 3, 25, "ST", Imm8, IndSZ);
  t.add(0x51, 0x00, 3, 15, "ST", Imm8, Reg);
  t.add(0x52, 0x00, 2, 21, "STL", Imm8);
  t.add(0x54, 0x00, 3, 25, "PPO", Imm8);
  t.add(0x54, 0x40, 3, 25, "PFL", Imm8);
  t.add(0x55, 0x00, 2, 5, "PSR", SX, Imm5);
  t.add(0x55, 0x20, 2, 5, "PSR", SY, Imm5);
  t.add(0x55, 0x40, 2, 5, "PSR", SZ, Imm5);
  t.add(0x56, 0x00, 3, 6, "PST", PE, Imm8);
  t.add(0x56, 0x20, 3, 6, "PST", PD, Imm8);
  t.add(0x56, 0x40, 3, 6, "PST", IB, Imm8);
  t.add(0x56, 0x60, 3, 6, "PST", UA, Imm8);
  t.add(0x57, 0x00, 3, 6, "PST", IA, Imm8);
  t.add(0x57, 0x20, 3, 6, "PST", IE, Imm8);
  t.add(0x58, 0x00, 2, 21, "BUPS", Imm8);
  t.add(0x59, 0x00, 2, 21, "BDNS", Imm8);
  t.add(0x5C, 0x00, 2, 21, "SUP", Imm8);
  t.add(0x5D, 0x00, 2, 21, "SDN", Imm8);
  t.displacement(0x60, "ST", false);
  t.displacement(0x62, "STI", false);
  t.displacement(0x64, "STD", false);
  t.displacement(0x68, "LD", false);
  t.displacement(0x6A, "LDI", false);
  t.displacement(0x6C, "LDD", false);
  t.branch(0x70, "CAL", 3, 20, 22, Imm16);
  t.displacement(0x78, "ADC", true);
  t.displacement(0x7A, "SBC", true);
  t.displacement(0x7C, "AD", true);
  t.displacement(0x7E, "SB", true);
}

// Opcodes 0x80 to 0xBF, laid out much like 0x00 to 0x3F: a word form usually sits 0x80 above its
// byte form, as LDW at 0xA8 does above LD at 0x28.
constexpr void word_operations(Builder& t) {
  for (int k = 0; k < 16; ++k) {
    t.pair(static_cast<std::uint8_t>(0x80 + k), WordAluNames[k], Reg);
  }
  t.pair(0x90, "STW", Ind);
  t.pair(0x91, "LDW", Ind);
  t.unary(0x92, {{"STLW", 0x00}});
  t.unary(0x93, {{"LDLW", 0x00}});
  t.unary(0x94, {{"PPOW", 0x00}});
  t.special(0x95, "PSRW", {{SX, 0x00}, {SY, 0x20}, {SZ, 0x40}});
  t.special(0x96, "PRE", {{IX, 0x00}, {IY, 0x20}, {IZ, 0x40}, {US, 0x60}});
  t.special(0x97, "PRE", {{SS, 0x00}});
  t.unary(0x98, {{"RODW", 0x00}, {"ROUW", 0x20}, {"BIDW", 0x40}, {"BIUW", 0x60}});
  t.unary(0x9A, {{"DIDW", 0x00}, {"DIUW", 0x20}, {"BYDW", 0x40}, {"BYUW", 0x60}});
  t.unary(0x9B, {{"CMPW", 0x00}, {"INVW", 0x40}});
  t.unary(0x9C, {{"GPOW", 0x00}, {"GFLW", 0x40}});
  t.special(0x9D, "GSRW", {{SX, 0x00}, {SY, 0x20}, {SZ, 0x40}});
  t.special(0x9E, "GRE", {{IX, 0x00}, {IY, 0x20}, {IZ, 0x40}, {US, 0x60}});
  t.special(0x9F, "GRE", {{SS, 0x00}, {KY, 0x60}});
  t.index(0xA0, "STW", IndexForm::Plain);
  t.index(0xA2, "STIW", IndexForm::Plain);
  t.index(0xA4, "STDW", IndexForm::Plain);
  t.plain(0xA6, "PHSW");
  t.plain(0xA7, "PHUW");
  t.index(0xA8, "LDW", IndexForm::Plain);
  t.index(0xAA, "LDIW", IndexForm::Plain);
  t.index(0xAC, "LDDW", IndexForm::Plain);
  t.plain(0xAE, "PPSW");
  t.plain(0xAF, "PPUW");
  // Two bytes where JP and CAL take three, since the target is a Jump operand instead of a 16-bit
  // one.
  t.branch(0xB0, "JR", 2, 19, 18, Jump);
  t.index(0xB8, "ADCW", IndexForm::First);
  t.index(0xBA, "SBCW", IndexForm::First);
  t.index(0xBC, "ADW", IndexForm::First);
  t.index(0xBE, "SBW", IndexForm::First);
}

// Opcodes 0xC0 to 0xFF: the operations with a byte count, the remaining 16-bit immediates, and the
// instructions of a single byte.
constexpr void multi_byte_operations(Builder& t) {
  constexpr std::string_view first[10] = {"ADBCM", "SBBCM", "LDM",  "LDCM", "ANCM",
                                          "NACM",  "ORCM",  "XRCM", "ADBM", "SBBM"};
  for (int k = 0; k < 10; ++k) t.multi(static_cast<std::uint8_t>(0xC0 + k), first[k]);
  // ADBM and SBBM have a second form with a 5-bit value at 0xCA and 0xCB. It interrupts the
  // regular run of names, which is why they are split into two lists.
  t.add(0xCA, 0x00, 3, 26, "ADBM", Reg, Imm5, Count);
  t.add(0xCA, 0x80, 4, 27, "ADBM", Reg, Imm5, Count, Jump);
  t.add(0xCB, 0x00, 3, 26, "SBBM", Reg, Imm5, Count);
  t.add(0xCB, 0x80, 4, 27, "SBBM", Reg, Imm5, Count, Jump);
  constexpr std::string_view second[4] = {"ANM", "NAM", "ORM", "XRM"};
  for (int k = 0; k < 4; ++k) t.multi(static_cast<std::uint8_t>(0xCC + k), second[k]);

  t.add(0xD0, 0x00, 4, 23, "STW", Imm16, IndSX);
  t.add(0xD0, 0x20, 4, 23, "STW", Imm16, IndSY);
  t.add(0xD0, 0x40, 4, 23, "STW", Imm16, IndSZ);
  t.add(0xD1, 0x00, 4, 24, "LDW", Reg, Imm16);
  t.count_form(0xD2, {{"STLM", 0x00}});
  t.count_form(0xD3, {{"LDLM", 0x00}});
  t.count_form(0xD4, {{"PPOM", 0x00}});
  t.add(0xD5, 0x00, 3, 16, "PSRM", SX, Reg, Count);
  t.add(0xD5, 0x20, 3, 16, "PSRM", SY, Reg, Count);
  t.add(0xD5, 0x40, 3, 16, "PSRM", SZ, Reg, Count);
  t.add(0xD6, 0x00, 4, 17, "PRE", IX, Imm16);
  t.add(0xD6, 0x20, 4, 17, "PRE", IY, Imm16);
  t.add(0xD6, 0x40, 4, 17, "PRE", IZ, Imm16);
  t.add(0xD6, 0x60, 4, 17, "PRE", US, Imm16);
  t.add(0xD7, 0x00, 4, 17, "PRE", SS, Imm16);
  t.bare(0xD8, "BUP");
  t.bare(0xD9, "BDN");
  t.count_form(0xDA, {{"DIDM", 0x00}, {"DIUM", 0x20}, {"BYDM", 0x40}, {"BYUM", 0x60}});
  t.count_form(0xDB, {{"CMPM", 0x00}, {"INVM", 0x40}});
  t.plain(0xDC, "SUP");
  t.plain(0xDD, "SDN");
  t.plain(0xDE, "JP");
  t.add(0xDF, 0x00, 2, 1, "JP", Ind);

  t.index(0xE0, "STM", IndexForm::Count);
  t.index(0xE2, "STIM", IndexForm::Count);
  t.index(0xE4, "STDM", IndexForm::Count);
  t.count_form(0xE6, {{"PHSM", 0x00}});
  t.count_form(0xE7, {{"PHUM", 0x00}});
  t.index(0xE8, "LDM", IndexForm::Count);
  t.index(0xEA, "LDIM", IndexForm::Count);
  t.index(0xEC, "LDDM", IndexForm::Count);
  t.count_form(0xEE, {{"PPSM", 0x00}});
  t.count_form(0xEF, {{"PPUM", 0x00}});
  // With target 0 the conditional rows take just the condition, and 0xF7 takes no operand at all.
  // A condition is placed in no field, so one layout serves both.
  t.branch(0xF0, "RTN", 1, 0, 0, 0);
  constexpr std::string_view bare_names[8] = {"NOP",  "CLT",  "FST", "SLW",
                                              "CANI", "RTNI", "OFF", "TRP"};
  for (int k = 0; k < 8; ++k) t.bare(static_cast<std::uint8_t>(0xF8 + k), bare_names[k]);
}

struct BuiltTable {
  Table rows;
  std::size_t count;
};

// The four calls follow the opcode ranges; exchanging them would break the ascending order.
constexpr BuiltTable build_table() {
  Builder t;
  byte_operations(t);
  immediate_rows(t);
  word_operations(t);
  multi_byte_operations(t);
  return {t.rows, t.count};
}

inline constexpr BuiltTable Built = build_table();
static_assert(Built.count == TemplateCount, "the opcode map gives every row exactly once");

// Equal neighbours are allowed, since an opcode may have many rows. Ascending order puts them side
// by side.
constexpr bool opcodes_ascend(const Table& rows) {
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].opcode < rows[i - 1].opcode) return false;
  }
  return true;
}
// build_opcode_index describes an opcode by a first row and a count, and addresses_follow_opcodes
// compares neighbours only; both rely on this.
static_assert(opcodes_ascend(Built.rows));

// Every row has a layout, and the layout places each operand as its class asks: a
// register number in bits 0-4 or as a whole byte (the registers of the short forms not at
// all), 8-bit values and displacements as a byte, 16-bit ones as a word, counts, 5-bit
// values and jumps in their places, special registers and conditions nowhere. Every field
// lies inside the instruction, and where a whole value fills the second byte the row's
// bits there are 0 (the encoder ORs the value into them).
constexpr bool field_fits(const InsnTemplate& row, std::size_t k) {
  const Field f = Layouts[row.encoding].fields[k];
  // The last byte that the field touches. A word at byte 1 ends at byte 2 and fits a length of 3;
  // at byte 2 it would need a length of 4. Byte 0 is the opcode and can hold no field.
  const std::size_t last = f.place == Place::Word ? f.at + 1u : f.at;
  if (f.place != Place::None && (f.at == 0 || last >= row.length)) return false;
  switch (operand_kind(row, k)) {
    case OperandKind::Register:
    case OperandKind::Indirect:
    case OperandKind::IndexRegister:
      // A specific register may still have a register field, because multi and the counted index
      // forms use one layout for specific and general registers alike.
      if (specific_number(row.operands[k]) >= 0) {
        return f.place == Place::None || f.place == Place::Register;
      }
      return f.place == Place::Register || f.place == Place::Byte;
    case OperandKind::IndexDisplacement:
    case OperandKind::Imm8:
      return f.place == Place::Byte;
    case OperandKind::Imm16:
      return f.place == Place::Word;
    case OperandKind::Imm5:
      return f.place == Place::Imm5;
    case OperandKind::Count:
      return f.place == Place::Count;
    case OperandKind::Jump:
      return f.place == Place::Jump;
    case OperandKind::None:
    case OperandKind::SpecialRegister:
    case OperandKind::Condition:
      return f.place == Place::None;
  }
  // A kind that none of the cases names fits no field, so its row fails the check.
  return false;
}

constexpr bool layouts_fit_rows(const Table& rows) {
  for (const InsnTemplate& row : rows) {
    // Tested first, because field_fits and the lines below use the encoding as a position in
    // Layouts.
    if (row.encoding >= LayoutCount) return false;
    for (std::size_t k = 0; k < 4; ++k) {
      if (!field_fits(row, k)) return false;
      const Field f = Layouts[row.encoding].fields[k];
      const bool whole = f.place == Place::Byte || f.place == Place::Word || f.place == Place::Jump;
      if (whole && f.at == 1 && row.bits != 0) return false;
    }
  }
  return true;
}
static_assert(layouts_fit_rows(Built.rows));

// The rows of one opcode agree on their 16-bit address: the first byte of an instruction
// tells whether it carries one, and where.
constexpr bool same_absolute_address(const InsnTemplate& a, const InsnTemplate& b) {
  // address_operand depends on the mode, so the rows have to agree in both.
  for (const bool word_mode : {false, true}) {
    AddressOperand x = address_operand(a, word_mode);
    AddressOperand y = address_operand(b, word_mode);
    // A relative target counts as no address here, so a row with a jump can share its opcode with
    // a row without one.
    if (x.relative) x = {};
    if (y.relative) y = {};
    if (x.use != y.use || x.operand != y.operand || x.low != y.low || x.high != y.high) {
      return false;
    }
  }
  return true;
}

// Comparing neighbours is enough: the rows of one opcode are consecutive, and agreement carries
// over from each row to the next.
constexpr bool addresses_follow_opcodes(const Table& rows) {
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (rows[r].opcode == rows[r - 1].opcode && !same_absolute_address(rows[r], rows[r - 1])) {
      return false;
    }
  }
  return true;
}
static_assert(addresses_follow_opcodes(Built.rows));

// A name of up to five characters as one number; the order of the numbers is the
// byte order of the names.
constexpr std::uint64_t pack_name(std::string_view name) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    key = (key << 8) | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
  }
  return key;
}

constexpr std::size_t count_names(const Table& rows) {
  // Sized for the worst case of a different name in every row, as the real number is only known
  // afterwards.
  std::array<std::uint64_t, TemplateCount> seen{};
  std::size_t n = 0;
  for (const InsnTemplate& row : rows) {
    const std::uint64_t key = pack_name(row.name_view());
    bool known = false;
    for (std::size_t i = 0; i < n && !known; ++i) known = seen[i] == key;
    if (!known) seen[n++] = key;
  }
  return n;
}

// Counted in a pass of its own because it is the array size in NameIndex.
inline constexpr std::size_t NameCount = count_names(Built.rows);
// A misspelt mnemonic in the rows above would usually show up here as one name too many. Adding a
// new mnemonic on purpose means changing this number.
static_assert(NameCount == 140);

struct NameEntry {
  std::uint64_t key = 0;
  std::uint16_t first = 0;  // position of the name's first row in NameIndex::rows
  std::uint16_t count = 0;
};

// The names in key order, and for each its rows, consecutive and in table order.
struct NameIndex {
  // The rows of a name need not be neighbours in the table. LD has 38 of them, under 0x02, 0x11,
  // 0x28, 0x29, 0x42, 0x68 and 0x69 (8 + 8 + 16 + 2 + 4), and `rows` brings them together.
  std::array<NameEntry, NameCount> names{};
  std::array<std::uint16_t, TemplateCount> rows{};
};

// Binary search for the first entry whose key is not below `key`. It does not check for a match,
// so callers must pass the key of a name that is present, and the array must be completely sorted.
constexpr std::size_t find_name(const std::array<NameEntry, NameCount>& names, std::uint64_t key) {
  std::size_t low = 0;
  std::size_t high = names.size();
  while (low < high) {
    const std::size_t mid = (low + high) / 2;
    if (names[mid].key < key) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

constexpr NameIndex build_index(const Table& rows) {
  NameIndex index;
  std::size_t n = 0;
  for (const InsnTemplate& row : rows) {
    const std::uint64_t key = pack_name(row.name_view());
    // A linear search, since the entries from n on still have key 0 and would mislead find_name. A
    // new name is inserted at its place by moving the larger ones up.
    std::size_t at = 0;
    while (at < n && index.names[at].key < key) ++at;
    if (at < n && index.names[at].key == key) continue;
    for (std::size_t i = n; i > at; --i) index.names[i] = index.names[i - 1];
    index.names[at] = NameEntry{key, 0, 0};
    ++n;
  }
  // From here on all names are in place and find_name can be used.
  for (const InsnTemplate& row : rows) {
    ++index.names[find_name(index.names, pack_name(row.name_view()))].count;
  }
  // Running sum of the counts: counts of 3, 2 and 4 give first positions 0, 3 and 5.
  std::uint16_t first = 0;
  for (NameEntry& entry : index.names) {
    entry.first = first;
    first = static_cast<std::uint16_t>(first + entry.count);
  }
  // How many rows of each name are already placed. Rows are visited in ascending order, so each
  // name keeps its table order.
  std::array<std::uint16_t, NameCount> filled{};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::size_t at = find_name(index.names, pack_name(rows[r].name_view()));
    index.rows[index.names[at].first + filled[at]++] = static_cast<std::uint16_t>(r);
  }
  return index;
}

inline constexpr NameIndex Index = build_index(Built.rows);

// The names hashed into more than three times as many slots (each slot the name's
// position in Index.names plus 1, or 0 when empty): a look-up takes a step or two.
constexpr std::size_t NameSlotCount = 512;
// The product wraps modulo 2^64, and the shift keeps its top 9 bits, a slot from 0 to 511.
// NameSlotCount and the shift have to change together.
constexpr std::size_t name_slot(std::uint64_t key) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 55);
}

constexpr std::array<std::uint8_t, NameSlotCount> build_name_slots(const NameIndex& index) {
  std::array<std::uint8_t, NameSlotCount> slots{};
  for (std::size_t n = 0; n < index.names.size(); ++n) {
    // Two names may hash to one slot; the later one moves on to the next free slot, wrapping from
    // 511 to 0. rows_named must probe in the same way.
    std::size_t slot = name_slot(index.names[n].key);
    while (slots[slot] != 0) slot = (slot + 1) % NameSlotCount;
    slots[slot] = static_cast<std::uint8_t>(n + 1);
  }
  return slots;
}

// A position plus 1 has to fit in a byte, and at least half of the slots stay empty, so probing
// for an unknown name meets an empty slot and ends.
static_assert(NameCount < 255 && 2 * NameCount <= NameSlotCount);
inline constexpr std::array<std::uint8_t, NameSlotCount> NameSlots = build_name_slots(Index);

constexpr std::array<RowRange, 256> build_opcode_index(const Table& rows) {
  std::array<RowRange, 256> ranges{};
  // Runs backwards, so the last write to `first` is the opcode's lowest row. Rows 8 to 15 belong
  // to 0x01: `first` goes from 15 down to 8 while the count rises to 8.
  for (std::size_t r = rows.size(); r-- > 0;) {
    RowRange& range = ranges[rows[r].opcode];
    range.first = static_cast<std::uint16_t>(r);
    ++range.count;
  }
  return ranges;
}

inline constexpr std::array<RowRange, 256> OpcodeIndex = build_opcode_index(Built.rows);

}  // namespace

// The same rows that the static_asserts checked; the row numbers in both indexes are positions in
// this table.
constexpr Table TemplateTable = Built.rows;

// Compares bytes, so the name must already be in upper case. The span points into the constant
// Index and stays valid for the whole run; it is empty for an unknown name.
std::span<const std::uint16_t> rows_named(std::string_view upper_key) {
  // No row has such a name, and a longer one would lose characters in the six-byte key.
  if (upper_key.empty() || upper_key.size() > 5) return {};
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    const unsigned c = i < upper_key.size() ? static_cast<unsigned char>(upper_key[i]) : 0u;
    // NUL pads the packed names: a name that holds one is none of them.
    if (c == 0 && i < upper_key.size()) return {};
    key = (key << 8) | c;
  }
  // Follows the probe sequence of build_name_slots: an empty slot means that the name was never
  // entered, while an occupied one may hold another name with the same hash.
  for (std::size_t slot = name_slot(key);; slot = (slot + 1) % NameSlotCount) {
    if (NameSlots[slot] == 0) return {};
    const NameEntry& entry = Index.names[NameSlots[slot] - 1u];
    if (entry.key == key) return {Index.rows.data() + entry.first, entry.count};
  }
}

// The range has an entry for each of the 256 values of a byte, so no bounds check is needed.
RowRange rows_with_opcode(std::uint8_t opcode) {
  return OpcodeIndex[opcode];
}

}  // namespace hdas
