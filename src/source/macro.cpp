#include "source/macro.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "common/upper_case.h"
#include "hd61700/matcher.h"
#include "source/macro_table.h"

namespace hdas {
namespace {

// The names of the directives and the mnemonics of every dialect.
bool is_reserved_name(const std::string& upper) {
  return lookup_pseudo_op(upper) != KindInstruction || lookup_conditional(upper) != CondNone ||
         upper == MacroDirective || upper == EndMacroDirective || is_mnemonic_name(upper);
}

// Operand field k (from 0) without the "," that separates it from the one before.
std::string_view field_text(const Fields& f, int k) {
  std::string_view text = f.operand_text[static_cast<std::size_t>(k)];
  if (k >= 1 && text.starts_with(',')) text.remove_prefix(1);
  return text;
}

// The arguments of a use, by position: an empty field before or after a comma is an
// empty argument (the splitter leaves a leading "," on the first field). Their number, or
// more than MaxParameters when there are more.
std::size_t use_arguments(const Fields& f,
                          std::array<std::string_view, Macro::MaxParameters>& arguments) {
  const bool empty_first = f.operand_count >= 1 && f.operand_text[0].starts_with(',');
  const std::size_t given = static_cast<std::size_t>(f.operand_count) + (empty_first ? 1 : 0);
  if (given > Macro::MaxParameters) return given;
  std::size_t n = 0;
  if (empty_first) arguments[n++] = {};
  for (int k = 0; k < f.operand_count; ++k) {
    std::string_view text = field_text(f, k);
    if (k == 0 && empty_first) text.remove_prefix(1);
    arguments[n++] = text;
  }
  return given;
}

}  // namespace

Error macro_definition(StatementContext& context, Statement& statement) {
  const Fields& f = statement.fields;
  Macros& macros = context.macros;
  statement.kind = KindMacro;
  if (!f.has_label) return IllegalMacroEndm;  // the name stands in the label field
  macros.definition_at = context.sources.line();
  if (context.pass == Pass::Second) {
    macros.reading = Macros::Reading::Definition;
    return Ok;
  }
  if (const Error e = check_symbol_name(f.label_text); e != Ok) return e;
  std::string upper;
  copy_upper(upper, f.label_text);
  if (macros.table.find(upper) != nullptr || is_reserved_name(upper)) {
    return MacroAlreadyDefined;
  }
  Macro macro;
  macro.name = f.label_text;
  for (int k = 0; k < f.operand_count; ++k) {
    const std::string_view text = field_text(f, k);
    if (k >= 1 && !f.operand_text[static_cast<std::size_t>(k)].starts_with(',')) {
      return IllegalMacroParameter;  // split off at "(" where a "," was due
    }
    macro.parameters.emplace_back(text);
  }
  if (const Error e = check_macro_parameters(macro.parameters); e != Ok) return e;
  macro.defined_at = context.sources.line_place;
  macro.included_from = context.sources.inclusion_chain();
  macros.body = &macros.table.define(std::move(upper), std::move(macro));
  macros.reading = Macros::Reading::Definition;
  return Ok;
}

Error macro_body_line(StatementContext& context, Statement& statement) {
  Macros& macros = context.macros;
  statement.kind = KindMacro;
  const bool repeated = macros.body_repeats != 0;
  // Only a line that splits into a #ENDM or #MACRO mnemonic is more than body text (and
  // #REPT and #ENDR mark the lines of the body's repeat blocks).
  if (split_fields(statement.text, statement.fields) == Ok &&
      !statement.fields.mnemonic_text.empty()) {
    const Fields& f = statement.fields;
    std::string upper;
    copy_upper(upper, f.mnemonic_text);
    if (upper == EndMacroDirective) {
      macros.reading = Macros::Reading::Statements;
      macros.body = nullptr;
      macros.body_repeats = 0;
      return f.has_label || f.operand_count != 0 ? IllegalOperand : Ok;
    }
    if (upper == MacroDirective) return IllegalMacroEndm;  // definitions do not nest
    if (upper == RepeatDirective) ++macros.body_repeats;
    if (upper == EndRepeatDirective && repeated) --macros.body_repeats;
  }
  statement.listed_as_written = true;
  if (macros.body != nullptr) {
    macros.body->body.emplace_back(statement.text);
    macros.body->repeated.push_back(repeated);
  }
  return Ok;
}

Error use_macro(StatementContext& context, Statement& statement, const Macro& macro) {
  Macros& macros = context.macros;
  SourceStack& sources = context.sources;
  statement.kind = KindMacro;
  std::array<std::string_view, Macro::MaxParameters> arguments{};
  const std::size_t given = use_arguments(statement.fields, arguments);
  if (given > macro.parameters.size()) return IllegalMacroParameter;
  if (sources.expansion_depth() >= SourceStack::MaxExpansionDepth) return CouldNotNestMacro;
  if (macro.body.size() > Macros::MaxExpandedLines - macros.expanded_lines) {
    return CouldNotNestMacro;
  }
  macros.expanded_lines += static_cast<std::uint32_t>(macro.body.size());

  const std::string text = expand_macro_body(
      macro, std::span(arguments).first(macro.parameters.size()), given, ++macros.expansion_count);
  SourceStack::Nested expansion;
  expansion.text.bytes.assign(text.begin(), text.end());
  expansion.file = macro.defined_at.file;
  expansion.body_line = macro.defined_at.line;
  expansion.opened_at = sources.line_place;
  expansion.listed_line = sources.listed_line;
  expansion.if_depth = context.conditions.depth();
  expansion.macro = &macro;
  sources.push_expansion(std::move(expansion));
  return Ok;
}

}  // namespace hdas
