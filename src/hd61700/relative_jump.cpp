#include "hd61700/relative_jump.h"

namespace hdas {
namespace {

// Jumps are measured from the instruction's last byte (last word); all of it wraps at 16
// bits.
std::uint16_t last_unit(std::uint16_t address, std::uint32_t length, bool word_mode) {
  const std::uint32_t units = word_mode ? length / 2 : length;
  return static_cast<std::uint16_t>(address + units - 1);
}

}  // namespace

Error relative_offset(std::uint16_t target, std::uint16_t address, std::uint32_t length,
                      bool word_mode, RelativeJump& out) {
  const std::uint16_t base = last_unit(address, length, word_mode);
  const bool forward = address < target;
  const auto offset = static_cast<std::uint16_t>(forward ? target - base : base - target);
  // A forward target inside the instruction itself wraps to a large offset.
  if (offset >= 128) return JumpAddressOver;
  out = {static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(forward ? 0x00 : 0x80)};
  return Ok;
}

std::uint16_t jump_target(std::uint8_t jump_byte, std::uint16_t address, std::uint32_t length,
                          bool word_mode) {
  const std::uint16_t base = last_unit(address, length, word_mode);
  const std::uint8_t offset = jump_byte & 0x7F;
  return static_cast<std::uint16_t>((jump_byte & 0x80) != 0 ? base - offset : base + offset);
}

}  // namespace hdas
