#include "hd61700/instruction_set.h"

namespace hdas {

// The instruction set is not in the assembler yet: every operand is taken as a defined
// expression and no mnemonic names a template row, so an instruction line ends with
// "Operation Type Mismatch". The interfaces are those the statement processor relies on.

Error classify_operand(const OperandRequest& request, ExprContext& /*expr*/,
                       ClassifiedOperand& out) {
  if (request.text.empty()) return OperandNotEntry;
  out = ClassifiedOperand{};
  out.operand_class = operand_class::ExprDefined;
  return Ok;
}

Error match_template(const MatchRequest& /*request*/, const std::array<std::uint16_t, 4>& /*masks*/,
                     MatchResult& /*out*/) {
  return OperationTypeMismatch;
}

Error encode_instruction(const EncodeRequest& /*request*/,
                         std::array<std::uint8_t, 256>& /*bytes*/) {
  return OperationTypeMismatch;
}

}  // namespace hdas
