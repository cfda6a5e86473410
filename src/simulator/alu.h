#pragma once

// The arithmetic of the ALU on bytes, with the flags each operation gives: the pieces the
// byte, word and multi-byte operations are built of.

#include <cstdint>

#include "simulator/choices.h"
#include "simulator/state.h"

namespace hdas::sim {

// The operations of the register and immediate forms, in the order the byte, word and
// multi-byte groups share; "check" forms set the flags and write nothing.
enum class Alu : std::uint8_t {
  AddCheck,
  SubCheck,
  Load,
  AndCheck,
  NandCheck,
  OrCheck,
  XorCheck,
  Add,
  Sub,
  BcdAdd,
  BcdSub,
  And,
  Nand,
  Or,
  Xor,
  BcdAddCheck,  // the multi-byte BCD checks
  BcdSubCheck,
};

constexpr bool writes(Alu a) {
  return a == Alu::Load || (a >= Alu::Add && a <= Alu::Xor);
}

// Z, LZ and UZ of one byte.
inline void set_zero_flags(Flags& f, std::uint8_t v) {
  f.z = v == 0;
  f.lz = (v & 0x0F) == 0;
  f.uz = (v & 0xF0) == 0;
}
// LZ and UZ of one byte, Z of a whole result.
inline void set_zero_flags(Flags& f, bool zero, std::uint8_t nibbles) {
  f.z = zero;
  f.lz = (nibbles & 0x0F) == 0;
  f.uz = (nibbles & 0xF0) == 0;
}

// The byte of a 16-bit result that gives LZ and UZ; `downward` for the operations that
// process the high byte first (RODW, BIDW, DIDW).
constexpr std::uint8_t word_nibble_byte(std::uint16_t result, bool downward) {
  if (!choice::WordNibblesFromLastByte || downward) return static_cast<std::uint8_t>(result);
  return static_cast<std::uint8_t>(result >> 8);
}

struct ByteResult {
  std::uint8_t value;
  bool carry;
};

// Packed BCD, two digits a byte, by the CPU's two decimal-adjust steps (which also give
// the results for digits A to F).
constexpr ByteResult bcd_add(std::uint8_t a, std::uint8_t b) {
  int low = (a & 0x0F) + (b & 0x0F);
  int k = 0;
  if (low > 9) {
    low = (low + 6) & 0x0F;
    k = 1;
  }
  int t = low + (a & 0xF0) + (b & 0xF0) + 16 * k;
  bool carry = false;
  if (t > 0x9F) {
    t = (t + 0x60) & 0xFF;
    carry = true;
  }
  return {static_cast<std::uint8_t>(t), carry};
}

constexpr ByteResult bcd_sub(std::uint8_t a, std::uint8_t b) {
  int low = (a & 0x0F) - (b & 0x0F);
  int k = 0;
  if (low < 0 || low > 9) {
    low = (low - 6) & 0x0F;
    k = 1;
  }
  int t = low + (a & 0xF0) - (b & 0xF0) - 16 * k;
  bool borrow = false;
  if (t < 0 || t > 0x9F) {
    t = (t - 0x60) & 0xFF;
    borrow = true;
  }
  return {static_cast<std::uint8_t>(t), borrow};
}

// One byte of a multi-byte BCD chain with the carry of the byte before.
constexpr ByteResult bcd_chain(bool subtract, std::uint8_t a, std::uint8_t b, bool carry) {
  if (choice::BcdCarryIntoSourceByte || !carry) {
    const auto source = static_cast<std::uint8_t>(b + (carry ? 1 : 0));
    return subtract ? bcd_sub(a, source) : bcd_add(a, source);
  }
  // The carry as a third digit of the low sum: a + b + 1 as a + (b + 1) for digits, with
  // the carry of b + 1 itself when b is 99.
  const ByteResult first = subtract ? bcd_sub(a, b) : bcd_add(a, b);
  const ByteResult second = subtract ? bcd_sub(first.value, 1) : bcd_add(first.value, 1);
  return {second.value, first.carry || second.carry};
}

// The byte operation on a and b: the result and C (the value of Load is b, its carry
// unused).
constexpr ByteResult alu8(Alu op, std::uint8_t a, std::uint8_t b) {
  switch (op) {
    case Alu::AddCheck:
    case Alu::Add:
      return {static_cast<std::uint8_t>(a + b), a + b > 0xFF};
    case Alu::SubCheck:
    case Alu::Sub:
      return {static_cast<std::uint8_t>(a - b), a < b};
    case Alu::Load:
      return {b, false};
    case Alu::AndCheck:
    case Alu::And:
      return {static_cast<std::uint8_t>(a & b), false};
    case Alu::NandCheck:
    case Alu::Nand:
      return {static_cast<std::uint8_t>(~(a & b)), true};
    case Alu::OrCheck:
    case Alu::Or:
      return {static_cast<std::uint8_t>(a | b), true};
    case Alu::XorCheck:
    case Alu::Xor:
      return {static_cast<std::uint8_t>(a ^ b), false};
    case Alu::BcdAdd:
    case Alu::BcdAddCheck:
      return bcd_add(a, b);
    case Alu::BcdSub:
    case Alu::BcdSubCheck:
      return bcd_sub(a, b);
  }
  return {0, false};
}

constexpr bool is_logic(Alu op) {
  switch (op) {
    case Alu::AndCheck:
    case Alu::NandCheck:
    case Alu::OrCheck:
    case Alu::XorCheck:
    case Alu::And:
    case Alu::Nand:
    case Alu::Or:
    case Alu::Xor:
      return true;
    default:
      return false;
  }
}

constexpr bool is_subtract(Alu op) {
  return op == Alu::SubCheck || op == Alu::Sub || op == Alu::BcdSub || op == Alu::BcdSubCheck;
}

constexpr bool is_bcd(Alu op) {
  return op == Alu::BcdAdd || op == Alu::BcdSub || op == Alu::BcdAddCheck || op == Alu::BcdSubCheck;
}

}  // namespace hdas::sim
