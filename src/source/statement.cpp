#include "source/statement.h"

#include <algorithm>
#include <string>

#include "common/upper_case.h"
#include "hd61700/encoder.h"
#include "hd61700/selection.h"
#include "hd61700/templates.h"
#include "source/conditional.h"
#include "source/directives.h"
#include "source/line_reader.h"
#include "source/macro.h"
#include "source/repeat.h"

namespace hdas {
namespace {

std::uint16_t lookup(std::span<const DirectiveRow> table, std::string_view upper_name) {
  for (const DirectiveRow& row : table) {
    // The first character decides most rows without a comparison of the whole name.
    if (row.name.size() == upper_name.size() && row.name[0] == upper_name[0] &&
        row.name == upper_name) {
      return row.code;
    }
  }
  return 128;
}

// Bytes that end the test of a skipped line: 1 ends it as inert (";", a comment follows),
// 2 as one that must be split.
constexpr std::array<std::uint8_t, 256> SkippedLineStops = [] {
  std::array<std::uint8_t, 256> table{};
  table[';'] = 1;
  for (const unsigned char c : {':', '"', '\'', '(', ')', '#'}) table[c] = 2;
  return table;
}();

// A line inside a skipped block counts only for the errors of its splitting and as #IF,
// #ELSE or #ENDIF. The first pass has split every line already, so in the second only a
// "#" matters. In the first a line (shorter than the longest field) that holds no ":",
// quote, parenthesis or "#" before its comment can give neither, so it need not be split.
bool inert_skipped_line(std::string_view text, Pass pass) {
  if (pass == Pass::Second) return text.find('#') == std::string_view::npos;
  if (text.size() >= 256) return false;
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t k = 0;
  // Four bytes a test: most skipped lines hold no stop at all.
  for (; k + 4 <= size; k += 4) {
    if ((SkippedLineStops[in[k]] | SkippedLineStops[in[k + 1]] | SkippedLineStops[in[k + 2]] |
         SkippedLineStops[in[k + 3]]) != 0) {
      break;
    }
  }
  for (; k < size; ++k) {
    const std::uint8_t stop = SkippedLineStops[in[k]];
    if (stop != 0) return stop == 1;
  }
  return true;
}

Error instruction(StatementContext& context, Statement& statement) {
  const Fields& f = statement.fields;
  // No mnemonic is this long, whether an ORG came or not.
  if (f.mnemonic_text.size() >= 6) return OperationTypeMismatch;
  if (!context.location.org_seen) return OrgNotEntry;

  ExprContext expr{context.symbols, context.pass};
  const InstructionLine line{f.mnemonic_text,
                             std::span(f.operand_text).first(f.operand_count),
                             f.paren_split != 0,
                             context.location.current_dialect,
                             context.location.level_flag,
                             context.location.bytes_left()};
  SelectedInstruction selected;
  if (const Error e = select_instruction(line, expr, selected); e != Ok) return e;
  statement.template_index = selected.row;
  statement.byte_count = TemplateTable[selected.row].length;
  context.location.location_counter += statement.byte_count;
  statement.operand_value = selected.values;
  for (std::size_t k = 0; k < selected.values.size(); ++k) {
    if ((selected.address_operands >> k & 1) != 0) statement.mark_address_value(k);
  }
  statement.jr_sign = selected.jr_sign;
  statement.kc_reinterpreted = selected.kc_form;
  statement.kc_warning = selected.kc_warning;
  return Ok;
}

}  // namespace

std::uint16_t lookup_pseudo_op(std::string_view upper_name) {
  return lookup(PseudoOpTable, upper_name);
}

std::uint16_t lookup_conditional(std::string_view upper_name) {
  return lookup(ConditionalDirectiveTable, upper_name);
}

void StatementContext::begin_pass(Pass next, const Location& start) {
  pass = next;
  location = start;
  conditions = ConditionStack{};
  listing = ListingState{};
  macros.begin_pass();
  sources.reset();
}

Error end_sources(StatementContext& context, SourceLine& line) {
  SourceStack& sources = context.sources;
  // The error of a block left open names the block's first line.
  const auto left_open = [&sources](Error e, const LinePlace& opening) {
    sources.note_opening_line(opening);
    return e;
  };
  const Macros& macros = context.macros;
  for (;;) {
    if (line.kind != SourceLine::Kind::MainEnded && line.kind != SourceLine::Kind::SourceEnded) {
      return Ok;
    }
    if (macros.reading == Macros::Reading::Definition) {
      return left_open(IllegalMacroEndm, macros.definition_at);
    }
    if (macros.reading == Macros::Reading::RepeatBlock) {
      return left_open(IllegalReptEndr, macros.repeat.opened_at);
    }
    if (line.kind == SourceLine::Kind::MainEnded) return Ok;
    const bool file = sources.innermost().kind == SourceStack::SourceKind::File;
    if (!file && context.conditions.depth() != sources.innermost().if_depth) {
      return left_open(IllegalIfEndif, context.conditions.innermost());
    }
    sources.end_source();
    if (file) return Ok;  // the end of an included file is a statement of its own
    sources.next_line(line);
  }
}

Error process_statement(StatementContext& context, Statement& statement, const SourceLine& line) {
  context.conditions.begin_line();
  statement.in_expansion = context.sources.line_in_expansion;
  if (line.kind == SourceLine::Kind::TooLong) return LineTooLong;
  // The end of a source is an empty statement.
  if (line.kind != SourceLine::Kind::Text) return Ok;
  const std::string_view text = line.text;
  statement.text = text;
  if (context.macros.reading != Macros::Reading::Statements) {
    return context.macros.defining() ? macro_body_line(context, statement)
                                     : repeat_body_line(context, statement);
  }
  if (text.empty()) return Ok;
  const ConditionStack& conditions = context.conditions;
  if (conditions.skipping() && inert_skipped_line(text, context.pass)) return Ok;

  if (const Error e = split_fields(text, statement.fields); e != Ok) return e;
  const Fields& f = statement.fields;

  NameBuffer upper_chars;
  std::string_view upper;
  if (!f.mnemonic_text.empty()) {
    upper = upper_key(f.mnemonic_text, upper_chars);
    if (upper.starts_with('#')) {
      const std::uint16_t conditional = lookup_conditional(upper);
      if (conditional != CondNone) return conditional_directive(context, statement, conditional);
    }
  }
  if (conditions.skipping()) {
    // A definition in a skipped block is skipped with it; its #IF lines are not evaluated.
    if (upper.starts_with('#')) {
      if (upper == MacroDirective) context.macros.skipping_definition = true;
      if (upper == EndMacroDirective) context.macros.skipping_definition = false;
    }
    return Ok;
  }
  // The label of a #MACRO line is the macro's name, no symbol.
  if (upper.starts_with('#')) {
    if (upper == MacroDirective) return macro_definition(context, statement);
    if (upper == EndMacroDirective) return IllegalMacroEndm;  // no definition is open
    if (upper == RepeatDirective) return repeat_directive(context, statement);
    if (upper == EndRepeatDirective) return IllegalReptEndr;  // no block is open
    if (upper == ExitMacroDirective) return exit_macro(context, statement);
  }

  const bool is_equ = upper == "EQU";
  if (f.has_label) {
    if (context.pass == Pass::First) {
      if (const Error e = check_symbol_name(f.label_text); e != Ok) return e;
      if (is_equ) return equ_with_label(context, statement);
      if (!context.location.org_seen) return OrgNotEntry;
      const Error e = context.symbols.define_label(
          f.label_text, static_cast<std::uint16_t>(context.location.location_counter));
      if (e != Ok) return e;
    } else if (is_equ) {
      return equ_with_label(context, statement);
    }
  }
  if (f.mnemonic_text.empty()) return Ok;

  statement.kind = lookup_pseudo_op(upper);
  if (statement.kind != KindInstruction) return run_directive(context, statement);
  if (!context.macros.table.empty()) {
    if (const Macro* macro = context.macros.table.find(upper)) {
      return use_macro(context, statement, *macro);
    }
  }
  return instruction(context, statement);
}

Error encode_statement(const StatementContext& context, Statement& statement, bool word_mode) {
  const Fields& f = statement.fields;
  if (f.mnemonic_text.empty()) return Ok;
  if (statement.kind == KindStart) {
    const Location& location = context.location;
    return location.start_given && location.execute_address < location.start_address
               ? ExecuteAddressIllegal
               : Ok;
  }
  if (statement.kind != KindInstruction || statement.byte_count == 0) return Ok;
  EncodeRequest request;
  request.template_index = statement.template_index;
  request.address = statement.address;
  request.byte_count = statement.byte_count;
  std::copy(statement.operand_value.begin(), statement.operand_value.end(), request.values.begin());
  request.jr_sign = statement.jr_sign;
  request.word_mode = word_mode;
  return encode_instruction(request, statement.bytes);
}

}  // namespace hdas
