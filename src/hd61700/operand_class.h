#pragma once

// Operand classes: what kind of operand a template row takes, and what kind classification
// found in a statement. The high byte is the addressing mode, the low byte the kind of
// operand. Ask a class through the predicates below rather than by its bits.

#include <cstdint>

namespace hdas {

namespace operand_class {
inline constexpr std::uint16_t Reg = 0x0080;
inline constexpr std::uint16_t RegSZ = 0x0090;
inline constexpr std::uint16_t RegSY = 0x00A0;
inline constexpr std::uint16_t RegSX = 0x00B0;
inline constexpr std::uint16_t Ind = 0x0100;
inline constexpr std::uint16_t IndSZ = 0x0110;
inline constexpr std::uint16_t IndSY = 0x0120;
inline constexpr std::uint16_t IndSX = 0x0130;
inline constexpr std::uint16_t Count = 0x0008;
inline constexpr std::uint16_t Imm5 = 0x0009;
inline constexpr std::uint16_t Jump = 0x000A;
inline constexpr std::uint16_t Imm8 = 0x000B;
inline constexpr std::uint16_t Imm16 = 0x000C;
inline constexpr std::uint16_t ExprDefined = 0x000D;
inline constexpr std::uint16_t ExprUndefined = 0x000E;
}  // namespace operand_class

// MaskExact clears the expression kind bits; MaskGeneric also the bits that single out
// $31, $30 and $0.
inline constexpr std::uint16_t MaskExact = 0xFFF8;
inline constexpr std::uint16_t MaskGeneric = 0xFF88;

// The addressing mode: 0 a register or an expression, 1 register indirect, 2 to 5 the
// index forms IX+, IX-, IZ+, IZ-, 6 and above a special register or a condition.
constexpr unsigned mode_of(std::uint16_t cls) {
  return cls >> 8;
}

// A special register or a condition: the whole code comes from a name table.
constexpr bool is_named_code(std::uint16_t cls) {
  return mode_of(cls) >= 0x06;
}

constexpr bool is_indirect(std::uint16_t cls) {
  return mode_of(cls) == 0x01;
}

// (IX+...), (IX-...), (IZ+...), (IZ-...); index_base numbers them 0 to 3 in that order.
constexpr bool is_index(std::uint16_t cls) {
  return mode_of(cls) >= 0x02 && mode_of(cls) <= 0x05;
}
constexpr unsigned index_base(std::uint16_t cls) {
  return mode_of(cls) - 0x02;
}

// The register part of a register, indirect or index class: 0x80 any register, 0x90,
// 0xA0, 0xB0 the registers $0, $30, $31 that the short forms reach through SZ, SY, SX;
// 0 for any other class. Register indirect carries it without the top bit.
constexpr unsigned register_part(std::uint16_t cls) {
  if (is_named_code(cls)) return 0;
  const unsigned low = cls & 0xFF;
  if (is_indirect(cls)) return low < 0x40 ? low + 0x80 : 0;
  return low >= 0x80 ? low : 0;
}

// Whether the operand is a main register, directly, indirect or as an index displacement.
constexpr bool names_register(std::uint16_t cls) {
  return register_part(cls) != 0;
}

// The main register that the class singles out through SX, SY or SZ: 31, 30 or 0; -1
// for a class that singles out none.
constexpr int specific_number(std::uint16_t cls) {
  switch (register_part(cls)) {
    case 0xB0:
      return 31;
    case 0xA0:
      return 30;
    case 0x90:
      return 0;
    default:
      return -1;
  }
}

// Whether the operand is written with a register number of its own: $n, ($n), (IX+$n),
// not one of the registers that a short form names through SX, SY, SZ.
constexpr bool takes_register_number(std::uint16_t cls) {
  return register_part(cls) == 0x80;
}

// The register part of a class that a number gives: the forms that single out $31, $30
// and $0, unless the statement named SX, SY or SZ already (then every number is a plain
// register).
constexpr std::uint16_t register_kind(std::uint16_t number, bool specific_named) {
  if (!specific_named) {
    if (number == 31) return operand_class::RegSX;
    if (number == 30) return operand_class::RegSY;
    if (number == 0) return operand_class::RegSZ;
  }
  return operand_class::Reg;
}

// An expression operand: in the table 0x08 to 0x0C, from classification the expression
// kinds 0x0D and 0x0E.
constexpr bool is_expression(std::uint16_t cls) {
  return (cls & MaskExact) == 0x0008;
}

// An expression, or an index displacement, whose value is not known yet.
constexpr bool has_undefined_value(std::uint16_t cls) {
  return (cls & 0x0F) == operand_class::ExprUndefined;
}

// The general class of a class that names a specific register ($SX, ($SZ) ...): a
// specific register in operand 2 turns operand 1 back into its general form.
constexpr std::uint16_t general_class(std::uint16_t cls) {
  using namespace operand_class;
  switch (cls) {
    case RegSZ:
    case RegSY:
    case RegSX:
      return Reg;
    case IndSZ:
    case IndSY:
    case IndSX:
      return Ind;
    default:
      return cls;
  }
}

}  // namespace hdas
