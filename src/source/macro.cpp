#include "source/macro.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "hd61700/matcher.h"
#include "source/macro_table.h"

namespace hdas {
namespace {

// More lines than this in the expansions of one pass is taken for a macro that uses
// itself without end, as is a use when this many expansions are open already.
constexpr std::uint32_t MaxExpandedLines = 1'000'000;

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

}  // namespace

Error macro_definition(StatementContext& context, Statement& statement) {
  const Fields& f = statement.fields;
  Macros& macros = context.macros;
  statement.kind = KindMacro;
  if (!f.has_label) return IllegalMacroEndm;  // the name stands in the label field
  macros.definition_at = context.sources.line();
  if (context.pass == Pass::Second) {
    macros.defining = true;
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
  macros.defining = true;
  return Ok;
}

Error macro_body_line(StatementContext& context, Statement& statement) {
  Macros& macros = context.macros;
  statement.kind = KindMacro;
  // Only a line that splits into a #ENDM or #MACRO mnemonic is more than body text.
  if (split_fields(statement.text, statement.fields) == Ok &&
      !statement.fields.mnemonic_text.empty()) {
    const Fields& f = statement.fields;
    std::string upper;
    copy_upper(upper, f.mnemonic_text);
    if (upper == EndMacroDirective) {
      macros.defining = false;
      macros.body = nullptr;
      return f.has_label || f.operand_count != 0 ? IllegalOperand : Ok;
    }
    if (upper == MacroDirective) return IllegalMacroEndm;  // definitions do not nest
  }
  statement.listed_as_written = true;
  if (macros.body != nullptr) macros.body->body.emplace_back(statement.text);
  return Ok;
}

Error use_macro(StatementContext& context, Statement& statement, const Macro& macro) {
  const Fields& f = statement.fields;
  Macros& macros = context.macros;
  SourceStack& sources = context.sources;
  statement.kind = KindMacro;
  if (static_cast<std::size_t>(f.operand_count) > macro.parameters.size()) {
    return IllegalMacroParameter;
  }
  if (sources.expansion_depth() >= SourceStack::MaxExpansionDepth) return CouldNotNestMacro;
  if (macro.body.size() > MaxExpandedLines - macros.expanded_lines) return CouldNotNestMacro;
  macros.expanded_lines += static_cast<std::uint32_t>(macro.body.size());

  std::array<std::string_view, Macro::MaxParameters> arguments{};
  for (int k = 0; k < f.operand_count; ++k) {
    arguments[static_cast<std::size_t>(k)] = field_text(f, k);
  }
  const std::string text = expand_macro_body(
      macro, std::span(arguments).first(macro.parameters.size()), ++macros.expansion_count);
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
