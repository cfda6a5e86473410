/*
 * Turns one instruction line into the template row and operand values that stand for it.
 * select_instruction strips the separators, classifies the operands from left to right, and
 * gathers their classes in a MatchRequest that goes to match_template under one or more pairs of
 * masks. What an earlier operand settles, the specific index above all, is handed to the
 * classification of the later ones, so their order matters. select_line rebuilds separators around
 * bare operands and runs the same path with an empty symbol table, and select_row keeps only the
 * row and the warning of its result.
 */
#include "hd61700/selection.h"

#include <vector>

#include "hd61700/matcher.h"
#include "hd61700/operand_class.h"
#include "hd61700/templates.h"
#include "symbols/symbol_table.h"

namespace hdas {
namespace {

// A named SX, SY or SZ asks for exactly its form; otherwise LEVEL 1 tries the forms that
// single out $31, $30 and $0 before the general ones, LEVEL 0 only the general ones.
// Operands 3 and 4 are always compared generally.
constexpr std::uint16_t Attempts[4][2] = {{MaskExact, MaskExact},
                                          {MaskGeneric, MaskExact},
                                          {MaskExact, MaskGeneric},
                                          {MaskGeneric, MaskGeneric}};

}  // namespace

Error select_instruction(const InstructionLine& line, ExprContext& expr, SelectedInstruction& out) {
  if (line.mnemonic.size() > 5) return OperationTypeMismatch;
  if (line.operands.size() > 4) return IllegalOperand;

  // Filled locally and copied to `out` only on success, so a failed line leaves the caller's
  // selection as it was.
  SelectedInstruction result;
  MatchRequest request;
  request.mnemonic = line.mnemonic;
  request.dialect = line.dialect;
  request.has_operand1 = !line.operands.empty();
  request.has_operand3 = line.operands.size() >= 3;
  request.operand1_text = line.operands.empty() ? std::string_view() : line.operands[0];
  request.paren_split = line.count_in_parentheses;
  std::uint16_t specific_index = 0;
  for (std::size_t k = 0; k < line.operands.size(); ++k) {
    std::string_view text = line.operands[k];
    if (k >= 1) {
      if (text.starts_with(',')) {
        text.remove_prefix(1);
      } else if (!(text.starts_with('(') && line.count_in_parentheses)) {
        return IllegalComma;
      }
    }
    const OperandRequest operand_request{static_cast<int>(k + 1), text, line.mnemonic, line.dialect,
                                         specific_index};
    ClassifiedOperand operand;
    // Cleared before each operand and tested after it; otherwise the flag of one operand would
    // also set the bits of those that follow.
    expr.address_flag = 0;
    const Error e = classify_operand(operand_request, expr, operand);
    if (e == OperandNotEntry) break;  // an empty operand, as after a trailing comma
    if (e != Ok) return e;
    if (operand.jr_sign != 0) result.jr_sign = operand.jr_sign;
    // Before the second pass an undefined value is let through, so that a row can be chosen for a
    // label defined further down.
    if (expr.pass == Pass::Second && has_undefined_value(operand.operand_class)) {
      return UndefinedLabel;
    }
    // A specific second operand leaves only the exact attempt, which compares operand 1 exactly
    // too; with a form of its own there, operand 1 would miss the rows that carry plain Reg.
    if (k == 1 && operand.specific != 0) request.classes[0] = general_class(request.classes[0]);
    // The first operand with a specific index decides; later ones do not replace it.
    if (specific_index == 0) specific_index = operand.specific;
    request.classes[k] = operand.operand_class;
    result.values[k] = operand.value;
    // The third operand, k = 2, sets bit value 4.
    if (expr.address_flag != 0) result.address_operands |= static_cast<std::uint8_t>(1u << k);
  }

  // The range of Attempts to try: entry 0 alone for a specific index at either LEVEL, entries 0 to
  // 3 at LEVEL 1, entry 3 alone at LEVEL 0.
  const std::size_t first = specific_index == 0 && !line.level1 ? 3 : 0;
  const std::size_t last = specific_index != 0 ? 1 : 4;
  Error e = Ok;
  for (std::size_t a = first; a < last; ++a) {
    MatchResult match;
    e = match_template(request, {Attempts[a][0], Attempts[a][1], MaskGeneric, MaskGeneric}, match);
    if (e == Ok && match.length > line.room) e = AssembleAddressOverFlow;
    if (e != Ok) continue;
    result.row = match.template_index;
    result.kc_form = match.kc_reinterpreted;
    result.kc_warning = match.kc_reinterpreted && line.dialect == Dialect::AI;
    out = result;
    return Ok;
  }
  // When no attempt fits, the error is that of the last one tried, even if an earlier one failed
  // for another reason.
  return e;
}

std::optional<SelectedInstruction> select_line(std::string_view mnemonic,
                                               std::span<const std::string> operands,
                                               bool count_in_parentheses, Dialect dialect,
                                               bool level1) {
  // Checked here as well as in select_instruction, because the arrays below hold four fields.
  if (operands.size() > 4) return std::nullopt;
  // The fields as the splitter would give them.
  std::array<std::string, 4> fields;
  std::array<std::string_view, 4> views;
  for (std::size_t k = 0; k < operands.size(); ++k) {
    const bool attached = count_in_parentheses && operands[k].starts_with('(');
    // "$1" and "$2" become "$1" and ",$2", while "(4)" stays as it is when the count is in
    // parentheses.
    fields[k] = k == 0 || attached ? operands[k] : "," + operands[k];
    views[k] = fields[k];
  }
  // In the second pass, a name that is no register or condition here is an undefined
  // symbol, and so no instruction.
  SymbolTable symbols;
  ExprContext expr{symbols, Pass::Second};
  const InstructionLine line{mnemonic, std::span(views).first(operands.size()),
                             count_in_parentheses, dialect, level1};
  SelectedInstruction selected;
  if (select_instruction(line, expr, selected) != Ok) return std::nullopt;
  return selected;
}

std::optional<Selection> select_row(std::string_view mnemonic,
                                    std::span<const std::string> operands,
                                    bool count_in_parentheses, Dialect dialect, bool level1) {
  const std::optional<SelectedInstruction> s =
      select_line(mnemonic, operands, count_in_parentheses, dialect, level1);
  if (!s) return std::nullopt;
  return Selection{s->row, s->kc_warning};
}

}  // namespace hdas
