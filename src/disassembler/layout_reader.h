#pragma once

// The operand values that a row's byte layout placed into an instruction's bytes: the
// encoder's 28 layouts read backwards. What is read is only a proposal; the decoder
// encodes it again and keeps it only when the bytes come out the same.

#include <array>
#include <cstdint>
#include <span>

#include "hd61700/templates.h"

namespace hdas::dis {

// Operand values as the encoder takes them: register numbers, immediates, byte counts,
// jump targets. A jump target is computed from the jump byte for an instruction of
// `length` bytes (made even in word mode) at `address`, so that the encoder gives that
// byte back when the distance allows.
struct ReadOperands {
  std::array<std::uint16_t, 4> values{};
  // The jump byte as found and its place among the bytes, for a row with a jump.
  bool has_jump = false;
  std::uint8_t jump_byte = 0;
  std::uint8_t jump_position = 0;
};

// `bytes` holds the instruction's bytes (at least `length`); `length` is the row's
// length, plus the padding byte in word mode.
ReadOperands read_operands(const InsnTemplate& row, std::span<const std::uint8_t> bytes,
                           std::uint16_t address, std::uint32_t length, bool word_mode);

// The position of the row's relative jump operand (0 when it has none).
std::size_t jump_operand(const InsnTemplate& row);

// Whether operand k of the row is written with a register number: $n, ($n), (IX+$n)
// (not the registers that a short form names through SX, SY, SZ).
bool register_operand(const InsnTemplate& row, std::size_t k);

// Whether every register number among the values is one of $0 to $31: a layout may have
// room for more.
bool registers_exist(const InsnTemplate& row, const std::array<std::uint16_t, 4>& values);

// A quick test before reading: whether the row's layout can have put this second byte
// (the row's bits, with a register number or value ORed in where the layout does).
bool second_byte_fits(const InsnTemplate& row, std::uint8_t second);

// Where the padding byte of the row's instruction stands in word mode (the byte that
// makes an odd length even), or -1 when the length is even.
int padding_position(const InsnTemplate& row);

// The target that a jump byte reaches from an instruction of `length` bytes at
// `address`: counted from its last byte (last word in word mode), as relative_offset
// measures it, wrapping at 16 bits.
std::uint16_t jump_target(std::uint8_t jump_byte, std::uint16_t address, std::uint32_t length,
                          bool word_mode);

}  // namespace hdas::dis
