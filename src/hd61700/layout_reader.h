#pragma once

// The layouts read backwards: the operand values that a row's layout placed into an
// instruction's bytes. What is read is only a proposal for a row: encoding the values
// again tells whether the row gives exactly these bytes.

#include <array>
#include <cstdint>
#include <span>

#include "hd61700/templates.h"

namespace hdas {

// Operand values as the encoder takes them: register numbers (also those that a short
// form names through SX, SY, SZ), values, byte counts, jump targets.
struct ReadOperands {
  std::array<std::uint16_t, 4> values{};
  // The jump byte as found and its place among the bytes, for a row with a jump.
  bool has_jump = false;
  std::uint8_t jump_byte = 0;
  std::uint8_t jump_position = 0;
};

// `bytes` holds the instruction (bytes past its end read as 0); `length` is the row's
// length, in word mode with the padding byte. A jump target is computed from the jump
// byte for the instruction at `address`, so that the encoder gives that byte back when
// the distance allows.
ReadOperands read_operands(const InsnTemplate& row, std::span<const std::uint8_t> bytes,
                           std::uint16_t address, std::uint32_t length, bool word_mode);

// A quick test before reading: whether the row's layout can have put this second byte
// (the row's bits, with a register number or value ORed in where the layout does).
bool second_byte_fits(const InsnTemplate& row, std::uint8_t second);

}  // namespace hdas
