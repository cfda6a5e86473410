#pragma once

// Code generation for one matched instruction, for encode_instruction and its tests.

#include <array>
#include <cstdint>

#include "hd61700/instruction_set.h"
#include "hd61700/templates.h"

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

// Writes the bytes of `row`'s layout with the request's values. Ok, OperandRangeOver,
// JumpAddressOver, or OperationTypeMismatch for a layout number outside 0..27. On an error
// the bytes written before the failing check stay.
Error encode_row(const InsnTemplate& row, const EncodeRequest& request,
                 std::array<std::uint8_t, 256>& bytes);

}  // namespace hdas
