#include "hd61700/encoder.h"

#include "hd61700/layouts.h"

namespace hdas {
namespace {

std::uint8_t lo(std::uint16_t value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}

std::uint8_t hi(std::uint16_t value) {
  return static_cast<std::uint8_t>(value >> 8);
}

bool in_range(Place place, std::uint16_t value) {
  switch (place) {
    case Place::Imm5:
      return value < 32;
    case Place::Byte:
      return value < 256;
    case Place::Count:
      return value >= 2 && value <= 8;
    default:
      return true;
  }
}

// JR may give its offset itself: "JR +5", "JR -5"; every other jump byte is measured.
Error jump_byte(const Layout& layout, const EncodeRequest& request, std::uint16_t value,
                std::uint8_t& byte) {
  if (layout.offset_allowed && request.jr_sign != 0) {
    if (value >= 128) return JumpAddressOver;
    byte = static_cast<std::uint8_t>(request.jr_sign == 2 ? value | 0x80 : value);
    return Ok;
  }
  RelativeJump jump;
  const Error e =
      relative_offset(value, request.address, request.byte_count, request.word_mode, jump);
  if (e != Ok) return e;
  byte = static_cast<std::uint8_t>(jump.offset | jump.direction);
  return Ok;
}

}  // namespace

Error encode_row(const InsnTemplate& row, const EncodeRequest& request,
                 std::array<std::uint8_t, 256>& bytes) {
  bytes[0] = row.opcode;
  const Layout* found = layout_of(row);
  if (found == nullptr) return OperationTypeMismatch;
  const Layout& layout = *found;
  const std::array<std::uint16_t, 4>& v = request.values;
  for (std::size_t k = 0; k < 4; ++k) {
    if (!in_range(layout.fields[k].place, v[k])) return OperandRangeOver;
  }
  if (row.length > 1) bytes[1] = row.bits;
  const bool word_mode = request.word_mode;
  int jump = -1;
  for (std::size_t k = 0; k < 4; ++k) {
    const Field& f = layout.fields[k];
    if (f.place == Place::None) continue;
    std::uint8_t& b = bytes[position(layout, f.at, word_mode)];
    switch (f.place) {
      case Place::None:
        break;
      case Place::Register:
        // A register that the row names through SX, SY or SZ is in its bits already.
        if (specific_number(row.operands[k]) < 0) b |= lo(v[k]);
        break;
      case Place::Imm5:
      case Place::Byte:
        b |= lo(v[k]);
        break;
      case Place::Count:
        b |= static_cast<std::uint8_t>((v[k] - 1) * 32);
        break;
      case Place::Word:
        b |= lo(v[k]);
        bytes[position(layout, static_cast<std::uint8_t>(f.at + 1), word_mode)] |= hi(v[k]);
        break;
      case Place::Jump:
        jump = static_cast<int>(k);
        break;
    }
  }
  if (jump < 0) return Ok;
  const Field& f = layout.fields[static_cast<std::size_t>(jump)];
  std::uint8_t byte = 0;
  if (const Error e = jump_byte(layout, request, v[static_cast<std::size_t>(jump)], byte);
      e != Ok) {
    return e;
  }
  bytes[position(layout, f.at, word_mode)] = byte;
  return Ok;
}

Error encode_instruction(const EncodeRequest& request, std::array<std::uint8_t, 256>& bytes) {
  if (request.byte_count == 0) return Ok;
  if (request.template_index >= TemplateCount) return OperationTypeMismatch;
  return encode_row(TemplateTable[request.template_index], request, bytes);
}

}  // namespace hdas
