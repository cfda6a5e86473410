#pragma once

// What each operand of a template row is, as a user writes it and as a tool reads it.

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "hd61700/operand_class.h"
#include "hd61700/templates.h"

namespace hdas {

enum class OperandKind : std::uint8_t {
  None,               // the row has fewer operands
  Register,           // $n, or $SX, $SY, $SZ in a short form (specific_number tells)
  Indirect,           // ($n), ($SX) ...
  IndexRegister,      // (IX+$n), (IZ-$SX) ... (index_base tells the base and sign)
  IndexDisplacement,  // (IX+n) ...
  SpecialRegister,    // PE, IX, ... (the row's code, no value)
  Condition,          // Z, NC, ... of a branch (the row's code, no value)
  Imm5,               // a 5-bit value
  Imm8,               // an 8-bit value
  Imm16,              // a 16-bit value or address
  Count,              // a byte count, 2 to 8
  Jump,               // a relative jump target
};

// Whether the row's mnemonic takes a condition as its first operand (JR, JP, CAL, RTN).
constexpr bool is_branch(const InsnTemplate& row) {
  return std::find(std::begin(BranchMnemonics), std::end(BranchMnemonics), row.name_view()) !=
         std::end(BranchMnemonics);
}

constexpr OperandKind operand_kind(const InsnTemplate& row, std::size_t k) {
  using namespace operand_class;
  const std::uint16_t cls = row.operands[k];
  if (cls == 0) return OperandKind::None;
  if (is_named_code(cls))
    return is_branch(row) ? OperandKind::Condition : OperandKind::SpecialRegister;
  if (is_indirect(cls)) return OperandKind::Indirect;
  if (is_index(cls)) {
    return names_register(cls) ? OperandKind::IndexRegister : OperandKind::IndexDisplacement;
  }
  if (names_register(cls)) return OperandKind::Register;
  switch (cls) {
    case Count:
      return OperandKind::Count;
    case Imm5:
      return OperandKind::Imm5;
    case Jump:
      return OperandKind::Jump;
    case Imm8:
      return OperandKind::Imm8;
    default:
      return OperandKind::Imm16;
  }
}

// Whether operand k of the row is written with a register number: $n, ($n), (IX+$n)
// (not the registers that a short form names through SX, SY, SZ).
constexpr bool register_operand(const InsnTemplate& row, std::size_t k) {
  return takes_register_number(row.operands[k]);
}

}  // namespace hdas
