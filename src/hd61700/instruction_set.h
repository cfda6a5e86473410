#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/errors.h"
#include "hd61700/operand_class.h"
#include "symbols/expression.h"

namespace hdas {

enum class Dialect : std::uint8_t { AI = 0, KC = 1, EU = 2 };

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

// What template matching reads of the statement.
struct MatchRequest {
  std::string_view mnemonic;  // as written, at most 5 characters
  Dialect dialect = Dialect::AI;
  std::string_view operand1_text;
  bool has_operand1 = false;
  bool has_operand3 = false;
  bool paren_split = false;
  std::array<std::uint16_t, 4> classes{};
};

struct MatchResult {
  std::uint16_t template_index = 0;
  std::uint16_t length = 0;
  bool kc_reinterpreted = false;
};

// Ok when a template row fits the operand classes under the masks; OperationTypeMismatch
// when no row has the mnemonic, IllegalOperand when rows exist but none fits.
Error match_template(const MatchRequest& request, const std::array<std::uint16_t, 4>& masks,
                     MatchResult& out);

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

}  // namespace hdas
