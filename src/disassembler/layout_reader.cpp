#include "disassembler/layout_reader.h"

#include "hd61700/instruction_set.h"

namespace hdas::dis {
namespace {

// Where a layout keeps an operand's value.
enum class Source : std::uint8_t {
  None,   // not in the bytes: a special register, a condition, $SX and the like
  Low5,   // bits 0-4 of the byte: a register number or a 5-bit value, ORed into the bits
  Byte,   // the whole byte
  Word,   // low byte and high byte
  Count,  // bits 5-7 hold the byte count minus 1
  Jump,   // a relative jump byte
};

struct Field {
  Source source = Source::None;
  std::uint8_t at = 0;    // the byte (the low byte of a word)
  std::uint8_t high = 0;  // the high byte of a word
};

struct LayoutFields {
  std::array<Field, 4> operands{};
  // The three-byte layouts whose last byte (a jump byte or an address's high byte) moves
  // to the fourth place in word mode.
  bool word_placed = false;
};

constexpr Field none{};
constexpr Field low5(std::uint8_t at) {
  return {Source::Low5, at, 0};
}
constexpr Field byte(std::uint8_t at) {
  return {Source::Byte, at, 0};
}
constexpr Field word(std::uint8_t low, std::uint8_t high) {
  return {Source::Word, low, high};
}
constexpr Field count(std::uint8_t at) {
  return {Source::Count, at, 0};
}
constexpr Field jump(std::uint8_t at) {
  return {Source::Jump, at, 0};
}

// By layout number, the mirror of encode_row.
constexpr LayoutFields Layouts[28] = {
    /* 0 */ {{none}},
    /* 1 */ {{low5(1)}},
    /* 2 */ {{low5(1), jump(2)}, true},
    /* 3 */ {{none, low5(1)}},
    /* 4 */ {{none, low5(1), jump(2)}, true},
    /* 5 */ {{none, low5(1)}},
    /* 6 */ {{none, byte(2)}},
    /* 7 */ {{low5(1), byte(2)}},
    /* 8 */ {{byte(2), low5(1)}},
    /* 9 */ {{low5(1), count(2)}},
    /* 10 */ {{low5(1), low5(2), count(2)}},
    /* 11 */ {{low5(1), low5(2), count(2), jump(3)}},
    /* 12 */ {{low5(1), none, jump(2)}, true},
    /* 13 */ {{low5(1), byte(2)}},
    /* 14 */ {{low5(1), byte(2), jump(3)}},
    /* 15 */ {{byte(2), low5(1)}},
    /* 16 */ {{none, low5(1), count(2)}},
    /* 17 */ {{none, word(2, 3)}},
    /* 18 */ {{jump(1)}},
    /* 19 */ {{none, jump(1)}},
    /* 20 */ {{none, word(1, 2)}, true},
    /* 21 */ {{byte(1)}},
    /* 22 */ {{word(1, 2)}, true},
    /* 23 */ {{word(2, 3)}},
    /* 24 */ {{low5(1), word(2, 3)}},
    /* 25 */ {{byte(2)}},
    /* 26 */ {{low5(1), low5(2), count(2)}},
    /* 27 */ {{low5(1), low5(2), count(2), jump(3)}},
};

// The register that a short form names through SX, SY or SZ, for an operand class that
// singles one out; -1 for every other class.
int specific_register_of(std::uint16_t cls) {
  if ((cls >> 8) >= 0x06) return -1;  // a special register or a condition
  switch (cls & 0x70) {
    case 0x30:
      return 31;
    case 0x20:
      return 30;
    case 0x10:
      return 0;
    default:
      return -1;
  }
}

}  // namespace

bool second_byte_fits(const InsnTemplate& row, std::uint8_t second) {
  if (row.length < 2 || row.encoding >= std::size(Layouts)) return true;
  bool low5 = false;
  bool whole = false;
  for (const Field& field : Layouts[row.encoding].operands) {
    const bool here = field.at == 1 || (field.source == Source::Word && field.high == 1);
    if (field.source == Source::None || !here) continue;
    (field.source == Source::Low5 ? low5 : whole) = true;
  }
  if (whole) return true;                        // a value of its own: any byte
  if (low5) return (second & 0xE0) == row.bits;  // the bits and a 5-bit number
  return second == row.bits;                     // the bits alone
}

std::size_t jump_operand(const InsnTemplate& row) {
  for (std::size_t k = 0; k < 4; ++k) {
    if (row.operands[k] == operand_class::Jump) return k;
  }
  return 0;
}

bool register_operand(const InsnTemplate& row, std::size_t k) {
  const std::uint16_t cls = row.operands[k];
  const unsigned mode = cls >> 8;
  const unsigned low = cls & 0xFF;
  // Register indirect carries the register kind without the top bit: 0x100 is ($n).
  if (mode == 0x01) return low == 0x00;
  return mode < 0x06 && low == 0x80;
}

bool registers_exist(const InsnTemplate& row, const std::array<std::uint16_t, 4>& values) {
  for (std::size_t k = 0; k < 4; ++k) {
    if (register_operand(row, k) && values[k] > 31) return false;
  }
  return true;
}

int padding_position(const InsnTemplate& row) {
  if (row.length % 2 == 0) return -1;
  // A moved last byte leaves its place empty.
  if (row.encoding < std::size(Layouts) && Layouts[row.encoding].word_placed) return 2;
  return row.length;
}

std::uint16_t jump_target(std::uint8_t jump_byte, std::uint16_t address, std::uint32_t length,
                          bool word_mode) {
  const std::uint32_t units = word_mode ? length / 2 : length;
  const auto base = static_cast<std::uint16_t>(address + units - 1);
  const std::uint8_t offset = jump_byte & 0x7F;
  return static_cast<std::uint16_t>((jump_byte & 0x80) != 0 ? base - offset : base + offset);
}

ReadOperands read_operands(const InsnTemplate& row, std::span<const std::uint8_t> bytes,
                           std::uint16_t address, std::uint32_t length, bool word_mode) {
  ReadOperands out;
  if (row.encoding >= std::size(Layouts)) return out;
  const LayoutFields& layout = Layouts[row.encoding];
  // In word mode the moved byte is read from where it went.
  const auto place = [&](std::uint8_t at) -> std::uint8_t {
    return layout.word_placed && word_mode && at == 2 ? 3 : at;
  };
  const auto at = [&](std::uint8_t position) -> std::uint8_t {
    const std::uint8_t p = place(position);
    return p < bytes.size() ? bytes[p] : 0;
  };
  for (std::size_t k = 0; k < 4; ++k) {
    const Field& field = layout.operands[k];
    std::uint16_t& value = out.values[k];
    switch (field.source) {
      case Source::None:
        break;
      case Source::Low5:
        value = at(field.at) & 0x1F;
        break;
      case Source::Byte:
        value = at(field.at);
        break;
      case Source::Word:
        value = static_cast<std::uint16_t>(at(field.at) | at(field.high) << 8);
        break;
      case Source::Count:
        value = static_cast<std::uint16_t>((at(field.at) >> 5) + 1);
        break;
      case Source::Jump:
        out.has_jump = true;
        out.jump_byte = at(field.at);
        out.jump_position = place(field.at);
        value = jump_target(out.jump_byte, address, length, word_mode);
        break;
    }
    // The registers of the short forms are not in the bytes but in the row.
    if (const int specific = specific_register_of(row.operands[k]); specific >= 0) {
      value = static_cast<std::uint16_t>(specific);
    }
  }
  return out;
}

}  // namespace hdas::dis
