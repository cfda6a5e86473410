#include "source/conditional.h"

#include "symbols/expression.h"

namespace hdas {
namespace {

// An #ELSE or #ENDIF in a macro's expansion may only close a block the expansion opened.
bool closes_outside_expansion(const StatementContext& context) {
  const SourceStack& sources = context.sources;
  return sources.reading_expansion() && context.conditions.depth() == sources.expansion_if_depth();
}

Error if_directive(StatementContext& context, const Statement& statement) {
  const Fields& f = statement.fields;
  if (f.has_label || f.operand_count >= 2) return IllegalOperand;
  ConditionStack& conditions = context.conditions;
  std::uint16_t value = 0;
  // In a macro definition that a skipped block passes over, the condition may name the
  // macro's parameters: it is not evaluated (the block is skipped whatever it gives).
  if (!conditions.skipping() || !context.macros.skipping_definition) {
    ExprContext expr{context.symbols, context.pass};
    ExprKind kind = ExprKind::Defined;
    const std::string_view text = f.operand_count >= 1 ? f.operand_text[0] : std::string_view{};
    if (const Error e = eval_expr(text, expr, kind, value); e != Ok) return e;
    // The condition must be known when the line is met, in the first pass too: both
    // passes have to take the same branches.
    if (kind == ExprKind::Undefined) return UndefinedLabel;
  }

  if (conditions.full()) return IllegalIfEndif;
  conditions.open(value != 0, context.sources.line());
  return Ok;
}

// #IFB and #IFNB: whether the text after the directive (a macro's arguments in place) is
// empty, blanks and a comment aside.
Error if_blank_directive(StatementContext& context, const Statement& statement, bool blank) {
  const Fields& f = statement.fields;
  if (f.has_label) return IllegalOperand;
  ConditionStack& conditions = context.conditions;
  if (conditions.full()) return IllegalIfEndif;
  conditions.open((f.operand_count == 0) == blank, context.sources.line());
  return Ok;
}

Error else_directive(StatementContext& context, const Statement& statement) {
  const Fields& f = statement.fields;
  if (f.has_label || f.operand_count >= 1) return IllegalOperand;
  if (context.conditions.depth() == 0 || closes_outside_expansion(context)) return IllegalIfEndif;
  context.conditions.flip();
  return Ok;
}

Error endif_directive(StatementContext& context, const Statement& statement) {
  const Fields& f = statement.fields;
  if (f.has_label || f.operand_count >= 1) return IllegalOperand;
  if (context.conditions.depth() == 0 || closes_outside_expansion(context)) return IllegalIfEndif;
  context.conditions.close();
  return Ok;
}

}  // namespace

Error conditional_directive(StatementContext& context, Statement& statement, std::uint16_t code) {
  switch (code) {
    case CondIf:
      return if_directive(context, statement);
    case CondIfBlank:
    case CondIfNotBlank:
      return if_blank_directive(context, statement, code == CondIfBlank);
    case CondElse:
      return else_directive(context, statement);
    default:
      return endif_directive(context, statement);
  }
}

}  // namespace hdas
