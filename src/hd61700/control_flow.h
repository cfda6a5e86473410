#pragma once

// Where control goes after an instruction, beside the target that address_operand() names:
// whether the next instruction in memory can run after it.

#include <algorithm>
#include <iterator>
#include <string_view>

#include "hd61700/layouts.h"
#include "hd61700/operand_kind.h"
#include "hd61700/templates.h"

namespace hdas {

// The instructions after which the next one does not run, when they have no condition
// or their condition holds: JP and JR go to their target (JP $r, JP ($r) to one known only
// at run time), RTN and RTNI return, OFF switches the machine off. CAL and TRP come back to
// the next instruction.
inline constexpr std::string_view FlowEndingMnemonics[5] = {"JP", "JR", "RTN", "RTNI", "OFF"};

// Whether the instruction after this one in memory can run next: not after the optional
// JR of a register operation ("AD $1,$2,JR e"), which always jumps, nor after the rows
// above without a condition.
constexpr bool falls_through(const InsnTemplate& row) {
  const AddressOperand address = address_operand(row, false);
  if (address.relative && address.tail) return false;
  const bool ending = std::find(std::begin(FlowEndingMnemonics), std::end(FlowEndingMnemonics),
                                row.name_view()) != std::end(FlowEndingMnemonics);
  return !ending || operand_kind(row, 0) == OperandKind::Condition;
}

}  // namespace hdas
