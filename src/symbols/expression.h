#pragma once

#include <cstdint>
#include <string_view>

#include "common/errors.h"
#include "common/pass.h"
#include "symbols/symbol_table.h"

namespace hdas {

enum class ExprKind : std::uint16_t { Defined = 13, Undefined = 14 };

// What one evaluation needs of the run.
struct ExprContext {
  SymbolTable& symbols;
  Pass pass = Pass::First;
  bool in_org = false;  // the statement is an ORG: every symbol found becomes an Address
  // ORed with the kind of every symbol found; the evaluator never clears it.
  std::uint8_t address_flag = 0;
};

// Evaluates an operand text to an unsigned 16-bit value. On any error neither output is
// touched. Undefined symbols count as 0 (kind Undefined) in the first pass and give
// UndefinedLabel in the second; the first of them is noted in the symbol table
// (SymbolTable::note_undefined). Text after the first character that no rule accepts is
// ignored.
Error eval_expr(std::string_view text, ExprContext& context, ExprKind& kind, std::uint16_t& value);

// Reads one number token: a character constant ('A', 'AB'), &B binary, &H hexadecimal
// or decimal. Ok, IllegalOperand (not a number), OperandTooLong (more than 256
// characters) or OperandRangeOver (above 65535); `value` is untouched on error.
Error parse_number(std::string_view token, std::uint16_t& value);

}  // namespace hdas
