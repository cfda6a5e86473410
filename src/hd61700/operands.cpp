#include "hd61700/instruction_set.h"

namespace hdas {

// Placeholder until operand classification is in: every operand is a defined expression.
Error classify_operand(const OperandRequest& request, ExprContext& /*expr*/,
                       ClassifiedOperand& out) {
  if (request.text.empty()) return OperandNotEntry;
  out = ClassifiedOperand{};
  out.operand_class = operand_class::ExprDefined;
  return Ok;
}

}  // namespace hdas
