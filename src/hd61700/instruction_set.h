#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/errors.h"
#include "symbols/expression.h"

namespace hdas {

enum class Dialect : std::uint8_t { AI = 0, KC = 1, EU = 2 };

// Operand classes: high byte the addressing mode, low byte the kind of operand.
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

// MaskExact clears the expression kind bits; MaskGeneric also the bits that single out
// $31, $30 and $0.
inline constexpr std::uint16_t MaskExact = 0xFFF8;
inline constexpr std::uint16_t MaskGeneric = 0xFF88;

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
