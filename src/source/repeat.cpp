/*
 * Collects the body of a repeat block line by line, then hands it to the source stack to be read
 * as if its repetitions stood in the source. repeat_directive() works out the count and switches
 * macros.reading, after which process_statement() passes text lines to repeat_body_line() until
 * the matching #ENDR switches it back and pushes the block. Between lines the open block and its
 * nesting depth live in context.macros. exit_macro() cuts such a block, or a macro's expansion,
 * short.
 */
#include "source/repeat.h"

#include <memory>
#include <string>
#include <utility>

#include "common/upper_case.h"
#include "symbols/expression.h"

namespace hdas {
namespace {

// The #ENDR of an open block: the block's repetitions are read next.
Error end_repeat_block(StatementContext& context, const Statement& statement) {
  const Fields& f = statement.fields;
  Macros& macros = context.macros;
  SourceStack& sources = context.sources;
  macros.reading = Macros::Reading::Statements;
  // The block leaves the shared state before the checks, so an error below still closes it and the
  // next line is read as a statement.
  RepeatBlock block = std::move(macros.repeat);
  macros.repeat = {};
  if (f.has_label || f.operand_count != 0) return IllegalOperand;
  block.expansion_number = ++macros.expansion_count;
  if (block.count == 0 || block.lines.empty()) return Ok;
  if (sources.expansion_depth() >= SourceStack::MaxExpansionDepth) return CouldNotNestMacro;
  // Widened before multiplying: 65535 repetitions of 100 lines make 6553500, beyond 16 bits.
  const std::uint64_t lines = std::uint64_t{block.count} * block.lines.size();
  if (lines > Macros::MaxExpandedLines - macros.expanded_lines) return CouldNotNestMacro;
  macros.expanded_lines += static_cast<std::uint32_t>(lines);

  SourceStack::Nested repetition;
  repetition.file = block.opened_at.at.file;
  repetition.opened_at = block.opened_at.at;
  repetition.listed_line = block.listed_line;
  repetition.if_depth = context.conditions.depth();
  // Comes last because it moves the block away; the fields above are read from it first.
  repetition.repeat = std::make_shared<const RepeatBlock>(std::move(block));
  sources.push_repetition(std::move(repetition));
  return Ok;
}

}  // namespace

Error repeat_directive(StatementContext& context, Statement& statement) {
  const Fields& f = statement.fields;
  statement.kind = KindMacro;
  if (f.has_label || f.operand_count != 1) return IllegalOperand;
  // The count must be known when the line is met, in the first pass too: both passes
  // read the same lines.
  ExprContext expr{context.symbols, context.pass};
  ExprKind kind = ExprKind::Defined;
  std::uint16_t count = 0;
  if (const Error e = eval_expr(f.operand_text[0], expr, kind, count); e != Ok) return e;
  if (kind == ExprKind::Undefined) return UndefinedLabel;
  Macros& macros = context.macros;
  macros.repeat = {};
  // A count of 0 is accepted: the body must still be read up to its #ENDR, which then drops it.
  macros.repeat.count = count;
  macros.repeat.opened_at = context.sources.line();
  macros.repeat.listed_line = context.sources.listed_line;
  macros.repeat_depth = 1;
  macros.reading = Macros::Reading::RepeatBlock;
  return Ok;
}

Error repeat_body_line(StatementContext& context, Statement& statement) {
  Macros& macros = context.macros;
  statement.kind = KindMacro;
  // Taken before the depth changes, so an inner #REPT line at depth 1 is stored with false, while
  // its body and its own #ENDR, at depth 2, are stored with true.
  const bool inner = macros.repeat_depth > 1;
  // Only a line that splits into a #REPT or #ENDR mnemonic is more than body text.
  if (split_fields(statement.text, statement.fields) == Ok &&
      !statement.fields.mnemonic_text.empty()) {
    std::string upper;
    copy_upper(upper, statement.fields.mnemonic_text);
    if (upper == RepeatDirective) {
      ++macros.repeat_depth;
    } else if (upper == EndRepeatDirective && --macros.repeat_depth == 0) {
      return end_repeat_block(context, statement);
    }
  }
  statement.listed_as_written = true;
  macros.repeat.lines.emplace_back(statement.text);
  macros.repeat.inner.push_back(inner);
  return Ok;
}

Error exit_macro(StatementContext& context, Statement& statement) {
  const Fields& f = statement.fields;
  statement.kind = KindMacro;
  if (f.has_label || f.operand_count != 0) return IllegalOperand;
  SourceStack& sources = context.sources;
  if (!sources.reading_expansion()) return IllegalMacroEndm;
  // end_sources() reports an expanded source that ends with a different #IF depth than it began
  // with. Begun at depth 1 and left at depth 3, two blocks are closed here.
  ConditionStack& conditions = context.conditions;
  while (conditions.depth() > sources.expansion_if_depth()) conditions.close();
  sources.exit_expansion();
  return Ok;
}

}  // namespace hdas
