#pragma once

// The relative jump byte, both ways: from a target to the byte (the encoder) and from the
// byte back to its target (the layout reader).

#include <cstdint>

#include "common/errors.h"

namespace hdas {

// A relative jump byte: the distance from the instruction's last byte (its last word in
// word mode) and the direction bit.
struct RelativeJump {
  std::uint8_t offset = 0;     // 0..127
  std::uint8_t direction = 0;  // 0x00 forward, 0x80 backward
};

// The jump from an instruction at `address` of `length` bytes (made even in word mode,
// where addresses count words) to `target`. Ok, or JumpAddressOver when the distance is
// 128 or more either way.
Error relative_offset(std::uint16_t target, std::uint16_t address, std::uint32_t length,
                      bool word_mode, RelativeJump& out);

// The target that a jump byte reaches from an instruction of `length` bytes at
// `address`, wrapping at 16 bits. For every target that relative_offset accepts it gives
// a byte of that target; it refuses those that point back into the instruction past its
// first byte (word), which it measures forward.
std::uint16_t jump_target(std::uint8_t jump_byte, std::uint16_t address, std::uint32_t length,
                          bool word_mode);

}  // namespace hdas
