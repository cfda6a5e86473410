#pragma once

// The steps of operand classification, for classify_operand and its tests. Each returns
// Ok when the text is its form, IllegalOperand when it is not (so that the next form is
// tried), or the error of a text that is its form but is wrong. Outputs are written only
// on success.

#include <cstdint>
#include <string_view>

#include "hd61700/instruction_set.h"

namespace hdas {

// A main register: its number 0..31, and whether the text named SX, SY or SZ (#0, #1, #2
// in the EU dialect) rather than a number.
struct RegisterOperand {
  std::uint16_t number = 0;
  std::uint16_t specific = 0;
};

// A special register as the first operand of PST, GST, PRE, GRE and the other mnemonics
// of the dialect's list: the register's class code.
Error classify_special_register(std::string_view mnemonic, std::string_view text, Dialect dialect,
                                std::uint16_t& code);

// A condition as the first operand of JR, JP, CAL or RTN: the condition's class code.
Error classify_condition(std::string_view mnemonic, std::string_view text, std::uint16_t& code);

// "$n", "$SX", "$(SX)" ... and in the EU dialect "#0", "#1", "#2". `specific_index` tells
// that an earlier operand of the statement already named SX, SY or SZ.
Error classify_register(std::string_view text, Dialect dialect, std::uint16_t specific_index,
                        ExprContext& expr, RegisterOperand& out);

// "($n)" and the index forms "(IX+...)", "(IX-...)", "(IZ+...)", "(IZ-...)" with a register
// or an expression as displacement.
Error classify_parenthesised(std::string_view text, Dialect dialect, std::uint16_t specific_index,
                             ExprContext& expr, ClassifiedOperand& out);

}  // namespace hdas
