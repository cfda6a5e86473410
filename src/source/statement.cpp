#include "source/statement.h"

#include <algorithm>
#include <string>

#include "hd61700/instruction_set.h"
#include "source/conditional.h"
#include "source/directives.h"
#include "source/line_reader.h"
#include "source/macro.h"
#include "source/repeat.h"

namespace hdas {
namespace {

std::uint16_t lookup(std::span<const DirectiveRow> table, std::string_view upper_name) {
  for (const DirectiveRow& row : table) {
    if (row.name == upper_name) return row.code;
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
  for (const char c : text) {
    const std::uint8_t stop = SkippedLineStops[static_cast<unsigned char>(c)];
    if (stop != 0) return stop == 1;
  }
  return true;
}

Error try_match(StatementContext& context, Statement& statement, std::uint16_t mask1,
                std::uint16_t mask2) {
  const Fields& f = statement.fields;
  MatchRequest request;
  request.mnemonic = f.mnemonic_text;
  request.dialect = context.location.current_dialect;
  request.has_operand1 = f.operand_count >= 1;
  request.has_operand3 = f.operand_count >= 3;
  request.operand1_text = f.operand_text[0];
  request.paren_split = f.paren_split != 0;
  std::copy(statement.operand_class.begin(), statement.operand_class.end(),
            request.classes.begin());

  MatchResult result;
  const Error e = match_template(request, {mask1, mask2, MaskGeneric, MaskGeneric}, result);
  if (result.kc_reinterpreted) statement.kc_reinterpreted = 1;
  if (e != Ok) return e;
  if (!context.location.fits(result.length)) return AssembleAddressOverFlow;
  statement.template_index = result.template_index;
  statement.byte_count = result.length;
  context.location.location_counter += result.length;
  return Ok;
}

Error instruction(StatementContext& context, Statement& statement) {
  Fields& f = statement.fields;
  if (f.mnemonic_text.size() >= 6) return OperationTypeMismatch;
  if (!context.location.org_seen) return OrgNotEntry;
  if (f.operand_count >= 5) return IllegalOperand;

  ExprContext expr{context.symbols, context.pass};
  for (int k = 1; k <= 4 && k <= f.operand_count; ++k) {
    std::string_view text = f.operand_text[k - 1];
    if (k >= 2) {
      if (text.front() == ',') {
        text.remove_prefix(1);
      } else if (!(text.front() == '(' && f.paren_split)) {
        return IllegalComma;
      }
    }
    OperandRequest request{k, text, f.mnemonic_text, context.location.current_dialect,
                           statement.specific_index};
    ClassifiedOperand operand;
    expr.address_flag = 0;
    const Error e = classify_operand(request, expr, operand);
    if (e == OperandNotEntry) break;  // an empty operand, as after a trailing comma
    if (e != Ok) return e;
    if (operand.jr_sign != 0) statement.jr_sign = operand.jr_sign;
    if (context.pass == Pass::Second && (operand.operand_class & 0x0F) == 14) {
      return UndefinedLabel;
    }
    if (k == 2 && operand.specific != 0) {
      statement.operand_class[0] = general_class(statement.operand_class[0]);
    }
    if (statement.specific_index == 0 && operand.specific != 0) {
      statement.specific_index = operand.specific;
    }
    statement.operand_class[k - 1] = operand.operand_class;
    statement.operand_value[k - 1] = operand.value;
    if (expr.address_flag != 0) statement.mark_address_value(k - 1);
  }

  // An operand that names SX, SY or SZ asks for exactly that form; otherwise LEVEL 1 tries
  // the forms that single out $31, $30 and $0 before the general ones.
  if (statement.specific_index != 0) return try_match(context, statement, MaskExact, MaskExact);
  if (!context.location.level_flag) {
    return try_match(context, statement, MaskGeneric, MaskGeneric);
  }
  constexpr std::uint16_t attempts[4][2] = {{MaskExact, MaskExact},
                                            {MaskGeneric, MaskExact},
                                            {MaskExact, MaskGeneric},
                                            {MaskGeneric, MaskGeneric}};
  Error e = Ok;
  for (const auto& masks : attempts) {
    e = try_match(context, statement, masks[0], masks[1]);
    if (e == Ok) break;
  }
  return e;
}

}  // namespace

std::uint16_t lookup_pseudo_op(std::string_view upper_name) {
  return lookup(PseudoOpTable, upper_name);
}

std::uint16_t lookup_conditional(std::string_view upper_name) {
  return lookup(ConditionalDirectiveTable, upper_name);
}

void Statement::clear(std::uint32_t location_counter) {
  kind = KindInstruction;
  template_index = 0;
  address = static_cast<std::uint16_t>(location_counter);
  // The first eight bytes (an instruction's) always; the rest only after a statement that
  // may have written them.
  constexpr std::size_t AlwaysCleared = 8;
  std::fill_n(bytes.begin(), AlwaysCleared, std::uint8_t{0});
  if (byte_count > AlwaysCleared) {
    std::fill(bytes.begin() + AlwaysCleared,
              bytes.begin() + std::min<std::size_t>(byte_count, bytes.size()), std::uint8_t{0});
  }
  kc_reinterpreted = 0;
  in_expansion = false;
  listed_as_written = false;
  specific_index = 0;
  jr_sign = 0;
  byte_count = 0;
  operand_class.fill(0);
  operand_value.fill(0);
  address_values.fill(0);
  incbin_data = {};
  text = {};
  fields.clear();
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

  std::string upper;
  if (!f.mnemonic_text.empty()) {
    copy_upper(upper, f.mnemonic_text);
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
