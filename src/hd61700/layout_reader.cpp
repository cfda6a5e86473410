/*
 * Recovers operand values from instruction bytes through the layout table that the encoder writes
 * with. second_byte_fits compares only byte 1 with the row, while read_operands extracts every
 * field without rejecting a value that is out of range.
 */
#include "hd61700/layout_reader.h"

#include "hd61700/layouts.h"
#include "hd61700/relative_jump.h"

namespace hdas {

bool second_byte_fits(const InsnTemplate& row, std::uint8_t second) {
  const Layout* layout = layout_of(row);
  if (row.length < 2 || layout == nullptr) return true;
  bool low_bits = false;
  for (const Field& field : layout->fields) {
    if (field.place == Place::None || field.at != 1) continue;
    // A whole byte, an address's low byte or a jump byte here leaves none of the row's bits to
    // compare. Word mode doesn't matter, since it moves only place 2.
    if (field.place != Place::Register && field.place != Place::Imm5) return true;  // any byte
    low_bits = true;
  }
  if (low_bits) return (second & 0xE0) == row.bits;  // the bits and a 5-bit number
  return second == row.bits;                         // the bits alone
}

ReadOperands read_operands(const InsnTemplate& row, std::span<const std::uint8_t> bytes,
                           std::uint16_t address, std::uint32_t length, bool word_mode) {
  ReadOperands out;
  const Layout* layout = layout_of(row);
  if (layout == nullptr) return out;
  const auto at = [&](std::uint8_t place) -> std::uint8_t {
    const std::uint8_t p = position(*layout, place, word_mode);
    return p < bytes.size() ? bytes[p] : 0;
  };
  for (std::size_t k = 0; k < 4; ++k) {
    const Field& field = layout->fields[k];
    std::uint16_t& value = out.values[k];
    switch (field.place) {
      case Place::None:
        break;
      case Place::Register:
      case Place::Imm5:
        value = at(field.at) & 0x1F;
        break;
      case Place::Byte:
        value = at(field.at);
        break;
      case Place::Word:
        // In word mode the high byte of JP comes from place 3: 34h, padding, 12h after the opcode
        // give 1234h.
        value = static_cast<std::uint16_t>(at(field.at) |
                                           at(static_cast<std::uint8_t>(field.at + 1)) << 8);
        break;
      case Place::Count:
        // Top bits 011 give 4; 000 gives 1, below the encoder's range of 2 to 8.
        value = static_cast<std::uint16_t>((at(field.at) >> 5) + 1);
        break;
      case Place::Jump:
        out.has_jump = true;
        out.jump_byte = at(field.at);
        out.jump_position = position(*layout, field.at, word_mode);
        value = jump_target(out.jump_byte, address, length, word_mode);
        break;
    }
    // The registers of the short forms are not in the bytes but in the row.
    if (const int specific = specific_number(row.operands[k]); specific >= 0) {
      // Has to follow the switch, which may have set the value from the byte's low five bits.
      value = static_cast<std::uint16_t>(specific);
    }
  }
  return out;
}

}  // namespace hdas
