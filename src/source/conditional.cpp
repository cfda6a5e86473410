#include "source/conditional.h"

#include "symbols/expression.h"

namespace hdas {
namespace {

// At most 254 blocks are open at once; the #IF that would open the 255th is refused.
constexpr std::uint16_t MaxIfDepth = 254;

// An #ELSE or #ENDIF in a macro's expansion may only close a block the expansion opened.
bool closes_outside_expansion(const StatementContext& context) {
  const SourceStack& sources = context.sources;
  return sources.reading_expansion() && context.pass.if_depth == sources.nested.back().if_depth;
}

Error if_directive(StatementContext& context, const Statement& statement) {
  const Fields& f = statement.fields;
  if (f.has_label || f.operand_count >= 2) return IllegalOperand;
  PassState& pass = context.pass;
  std::uint16_t value = 0;
  // In a macro definition that a skipped block passes over, the condition may name the
  // macro's parameters: it is not evaluated (the block is skipped whatever it gives).
  if (pass.skip_state == 0 || !pass.skipping_macro) {
    ExprContext expr{context.symbols, context.current_pass};
    ExprKind kind = ExprKind::Defined;
    const std::string_view text = f.operand_count >= 1 ? f.operand_text[1] : std::string_view{};
    if (const Error e = eval_expr(text, expr, kind, value); e != Ok) return e;
    // The condition must be known when the line is met, in pass 1 too: both passes have
    // to take the same branches.
    if (kind == ExprKind::Undefined) return UndefinedLabel;
  }

  if (pass.if_depth >= MaxIfDepth) return IllegalIfEndif;
  pass.condition_stack[pass.if_depth] = pass.skip_state;
  pass.if_places[pass.if_depth] = context.sources.line_place;
  if (pass.skip_state == 0) pass.skip_state = value != 0 ? 0 : 1;
  ++pass.if_depth;
  return Ok;
}

Error else_directive(StatementContext& context, const Statement& statement) {
  const Fields& f = statement.fields;
  if (f.has_label || f.operand_count >= 1) return IllegalOperand;
  PassState& pass = context.pass;
  if (pass.if_depth == 0 || closes_outside_expansion(context)) return IllegalIfEndif;
  // Inside a skipped block both branches stay skipped.
  if (pass.condition_stack[pass.if_depth - 1] != 0) return Ok;
  pass.skip_state = pass.skip_state == 0 ? 1 : 0;
  return Ok;
}

Error endif_directive(StatementContext& context, const Statement& statement) {
  const Fields& f = statement.fields;
  if (f.has_label || f.operand_count >= 1) return IllegalOperand;
  PassState& pass = context.pass;
  if (pass.if_depth == 0 || closes_outside_expansion(context)) return IllegalIfEndif;
  --pass.if_depth;
  pass.skip_state = pass.condition_stack[pass.if_depth];
  return Ok;
}

}  // namespace

Error conditional_directive(StatementContext& context, Statement& statement, std::uint16_t code) {
  switch (code) {
    case CondIf:
      return if_directive(context, statement);
    case CondElse:
      return else_directive(context, statement);
    default:
      return endif_directive(context, statement);
  }
}

}  // namespace hdas
