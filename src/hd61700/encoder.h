#pragma once

// Code generation for one matched instruction: the row's layout (layouts.h) written with
// the operand values.

#include <array>
#include <cstdint>

#include "common/errors.h"
#include "hd61700/relative_jump.h"
#include "hd61700/templates.h"

namespace hdas {

// What code generation reads of a matched instruction.
struct EncodeRequest {
  std::uint16_t template_index = 0;
  std::uint16_t address = 0;
  std::uint32_t byte_count = 0;
  std::array<std::uint16_t, 4> values{};
  std::uint16_t jr_sign = 0;
  bool word_mode = false;
};

// Writes the instruction bytes into `bytes`; Ok or the range and jump errors.
Error encode_instruction(const EncodeRequest& request, std::array<std::uint8_t, 256>& bytes);

// Writes the bytes of `row`'s layout with the request's values: first the range checks
// (OperandRangeOver, with only the opcode written), then every field, then the jump byte
// (JumpAddressOver leaves it 0). OperationTypeMismatch for a layout number outside the
// table, after the opcode.
Error encode_row(const InsnTemplate& row, const EncodeRequest& request,
                 std::array<std::uint8_t, 256>& bytes);

}  // namespace hdas
