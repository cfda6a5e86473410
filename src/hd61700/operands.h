#pragma once

// Operand classification: the class and value of one instruction operand as written
// (classify_operand), and the steps it takes. Each step returns Ok when the text is its
// form, IllegalOperand when it is not (so that the next form is tried), or the error of a
// text that is its form but is wrong. Outputs are written only on success.

#include <cstdint>
#include <string_view>

#include "common/dialect.h"
#include "common/errors.h"
#include "hd61700/operand_class.h"
#include "symbols/expression.h"

namespace hdas {

// One instruction operand to classify (the separating "," already skipped).
struct OperandRequest {
  int number = 1;  // 1..4
  std::string_view text;
  std::string_view mnemonic;  // as written
  Dialect dialect = Dialect::AI;
  std::uint16_t specific_index = 0;  // an earlier operand named SX, SY or SZ
};

struct ClassifiedOperand {
  std::uint16_t operand_class = 0;
  std::uint16_t value = 0;
  std::uint16_t specific = 0;
  std::uint16_t jr_sign = 0;  // 0 none, 1 "+", 2 "-"
};

// Ok with the class and value, OperandNotEntry for an empty text (the end of the
// operand list), or the error of a bad operand.
Error classify_operand(const OperandRequest& request, ExprContext& expr, ClassifiedOperand& out);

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
