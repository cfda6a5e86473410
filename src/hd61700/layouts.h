#pragma once

// The byte layouts of the instructions, as data: for each layout (a row's `encoding`),
// which operand's value goes into which bits of which byte, and the range it may take.
// The encoder writes through this table, the layout reader reads it backwards, the
// reference draws its code patterns from it, and address_operand() tells relocation and
// the disassembler which operand carries an address.
//
// Every instruction begins with its row's opcode. From the second byte on the row's
// `bits` stand in the top bits of byte 1, and the fields below are ORed into the bytes.

#include <array>
#include <cstddef>
#include <cstdint>

#include "hd61700/operand_class.h"
#include "hd61700/templates.h"

namespace hdas {

// How a layout holds an operand's value; each place has its range, outside which the
// encoder gives OperandRangeOver.
enum class Place : std::uint8_t {
  None,      // not in the bytes: a special register, a condition, $SX and the like
  Register,  // bits 0-4: a register number (classification gives only 0 to 31)
  Imm5,      // bits 0-4: 0 to 31
  Byte,      // the whole byte: 0 to 255
  Word,      // the low byte here, the high byte in the next place: any 16-bit value
  Count,     // bits 5-7 hold the count minus 1: 2 to 8
  Jump,      // a relative jump byte: a target at most 127 bytes (words) away
};

struct Field {
  Place place = Place::None;
  std::uint8_t at = 0;  // the byte, 1 to 3; for a word its low byte
};

// What the 16-bit value of a layout stands for.
enum class AddressUse : std::uint8_t {
  None,  // no address
  Code,  // an address that control goes to: a jump or call target
  Data,  // an address of data: the value of LDW, PRE
};

struct Layout {
  std::array<Field, 4> fields{};  // by operand position
  // A three-byte layout whose last byte (a jump byte or an address's high byte) moves to
  // the fourth place in word mode, where the instruction is padded to four bytes.
  bool word_placed = false;
  // JR: its jump may be written as the offset itself ("JR -5").
  bool offset_allowed = false;
  // What the layout's word is, when it has one.
  AddressUse word_use = AddressUse::None;
};

namespace layout_fields {
constexpr Field reg(std::uint8_t at) {
  return {Place::Register, at};
}
constexpr Field imm5(std::uint8_t at) {
  return {Place::Imm5, at};
}
constexpr Field byte(std::uint8_t at) {
  return {Place::Byte, at};
}
constexpr Field word(std::uint8_t at) {
  return {Place::Word, at};
}
constexpr Field count(std::uint8_t at) {
  return {Place::Count, at};
}
constexpr Field jump(std::uint8_t at) {
  return {Place::Jump, at};
}
inline constexpr Field none{};
}  // namespace layout_fields

// By layout number, the `encoding` of the rows.
inline constexpr std::size_t LayoutCount = 28;
inline constexpr std::array<Layout, LayoutCount> Layouts = [] {
  using namespace layout_fields;
  return std::array<Layout, LayoutCount>{{
      /* 0 one byte */ {},
      /* 1 register */ {{reg(1)}},
      /* 2 register, jump */ {.fields = {reg(1), jump(2)}, .word_placed = true},
      /* 3 special or index, register */ {{none, reg(1)}},
      /* 4 special, register, jump */ {.fields = {none, reg(1), jump(2)}, .word_placed = true},
      /* 5 PSR with a 5-bit value */ {{none, imm5(1)}},
      /* 6 PST with an 8-bit value */ {{none, byte(2)}},
      /* 7 register, register or index */ {{reg(1), byte(2)}},
      /* 8 index, register */ {{byte(2), reg(1)}},
      /* 9 register, count */ {{reg(1), count(2)}},
      /* 10 multi-byte */ {{reg(1), reg(2), count(2)}},
      /* 11 multi-byte, jump */ {{reg(1), reg(2), count(2), jump(3)}},
      /* 12 register, short form, jump */ {.fields = {reg(1), none, jump(2)}, .word_placed = true},
      /* 13 register, 8-bit value or displacement */ {{reg(1), byte(2)}},
      /* 14 register, register or value, jump */ {{reg(1), byte(2), jump(3)}},
      /* 15 ST n,$r */ {{byte(2), reg(1)}},
      /* 16 PSRM */ {{none, reg(1), count(2)}},
      /* 17 PRE with a 16-bit value */ {.fields = {none, word(2)}, .word_use = AddressUse::Data},
      /* 18 JR */ {.fields = {jump(1)}, .offset_allowed = true},
      /* 19 JR with a condition */ {.fields = {none, jump(1)}, .offset_allowed = true},
      /* 20 JP, CAL with a condition */
      {.fields = {none, word(1)}, .word_placed = true, .word_use = AddressUse::Code},
      /* 21 one 8-bit value */ {{byte(1)}},
      /* 22 JP, CAL */ {.fields = {word(1)}, .word_placed = true, .word_use = AddressUse::Code},
      /* 23 STW with a 16-bit value */ {{word(2)}},
      /* 24 LDW with a 16-bit value */ {.fields = {reg(1), word(2)}, .word_use = AddressUse::Data},
      /* 25 8-bit value */ {{byte(2)}},
      /* 26 ADBM, SBBM with a 5-bit value */ {{reg(1), imm5(2), count(2)}},
      /* 27 ADBM, SBBM with a 5-bit value, jump */ {{reg(1), imm5(2), count(2), jump(3)}},
  }};
}();

// The row's layout; nullptr for an encoding outside the table (no row has one).
constexpr const Layout* layout_of(const InsnTemplate& row) {
  return row.encoding < LayoutCount ? &Layouts[row.encoding] : nullptr;
}

// Where byte `at` of a layout stands in the instruction: in word mode the last byte of a
// word-placed layout moves from the third place to the fourth.
constexpr std::uint8_t position(const Layout& layout, std::uint8_t at, bool word_mode) {
  return layout.word_placed && word_mode && at == 2 ? 3 : at;
}

// Operand k's field in the row: the layout's, except that a register which the row names
// through SX, SY or SZ is not in the bytes (the row's bits select it).
constexpr Field field_of(const InsnTemplate& row, std::size_t k) {
  const Layout* layout = layout_of(row);
  if (layout == nullptr || specific_number(row.operands[k]) >= 0) return {};
  return layout->fields[k];
}

// The operand of a row that refers to an address, and where its bytes stand.
struct AddressOperand {
  AddressUse use = AddressUse::None;
  // A relative jump byte (JR, and the jump that ends a register operation); otherwise a
  // 16-bit address, low byte first.
  bool relative = false;
  // The jump after a register operation's own operands: "AD $1,$2,JR e".
  bool tail = false;
  std::uint8_t operand = 0;  // 0 to 3
  std::uint8_t low = 0;      // the jump byte, or the address's low byte
  std::uint8_t high = 0;     // the address's high byte
};

namespace layout_detail {
constexpr AddressOperand address_in(const Layout& layout, bool word_mode) {
  for (std::uint8_t k = 0; k < 4; ++k) {
    const Field& f = layout.fields[k];
    if (f.place == Place::Jump) {
      const std::uint8_t at = position(layout, f.at, word_mode);
      return {AddressUse::Code, true, !layout.offset_allowed, k, at, at};
    }
    if (f.place == Place::Word && layout.word_use != AddressUse::None) {
      return {layout.word_use,
              false,
              false,
              k,
              position(layout, f.at, word_mode),
              position(layout, static_cast<std::uint8_t>(f.at + 1), word_mode)};
    }
  }
  return {};
}

// By word mode, then by layout number.
inline constexpr std::array<std::array<AddressOperand, LayoutCount>, 2> Addresses = [] {
  std::array<std::array<AddressOperand, LayoutCount>, 2> out{};
  for (std::size_t n = 0; n < LayoutCount; ++n) {
    out[0][n] = address_in(Layouts[n], false);
    out[1][n] = address_in(Layouts[n], true);
  }
  return out;
}();
}  // namespace layout_detail

// What the row's instruction refers to: a relative jump target (Code), the 16-bit target
// of JP and CAL (Code), the 16-bit value of LDW and PRE (Data), or nothing (use None). The
// byte positions count from the opcode, in word mode with the moved byte where it goes.
constexpr AddressOperand address_operand(const InsnTemplate& row, bool word_mode) {
  if (row.encoding >= LayoutCount) return {};
  return layout_detail::Addresses[word_mode ? 1 : 0][row.encoding];
}

// Where the padding byte of the row's instruction stands in word mode (the byte that
// makes an odd length even), or -1 when the length is even.
constexpr int padding_position(const InsnTemplate& row) {
  if (row.length % 2 == 0) return -1;
  // A moved last byte leaves its place empty.
  const Layout* layout = layout_of(row);
  return layout != nullptr && layout->word_placed ? 2 : row.length;
}

}  // namespace hdas
