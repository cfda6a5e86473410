#include "source/statement.h"

#include <algorithm>
#include <string>

#include "hd61700/encoder.h"
#include "hd61700/selection.h"
#include "hd61700/templates.h"
#include "source/conditional.h"
#include "source/directives.h"
#include "source/line_reader.h"
#include "source/macro.h"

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
// #ELSE or #ENDIF. Pass 1 has split every line already, so in pass 2 only a "#" matters.
// In pass 1 a line (shorter than the longest field) that holds no ":", quote,
// parenthesis or "#" before its comment can give neither, so it need not be split.
bool inert_skipped_line(std::string_view text, int current_pass) {
  if (current_pass == 1) return text.find('#') == std::string_view::npos;
  if (text.size() >= 256) return false;
  for (const char c : text) {
    const std::uint8_t stop = SkippedLineStops[static_cast<unsigned char>(c)];
    if (stop != 0) return stop == 1;
  }
  return true;
}

Error instruction(StatementContext& context, Statement& statement) {
  const Fields& f = statement.fields;
  // No mnemonic is this long, whether an ORG came or not.
  if (f.mnemonic_text.size() >= 6) return OperationTypeMismatch;
  PassState& pass = context.pass;
  if (!pass.org_seen) return OrgNotEntry;

  ExprContext expr{context.symbols, context.current_pass};
  const InstructionLine line{
      f.mnemonic_text,    std::span(f.operand_text).subspan(1, f.operand_count),
      f.paren_split != 0, pass.current_dialect,
      pass.level_flag,    pass.bytes_left()};
  SelectedInstruction selected;
  if (const Error e = select_instruction(line, expr, selected); e != Ok) return e;
  statement.template_index = selected.row;
  statement.byte_count = TemplateTable[selected.row].length;
  pass.location_counter += statement.byte_count;
  std::copy(selected.values.begin(), selected.values.end(), statement.operand_value.begin() + 1);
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
  kc_warning = false;
  in_expansion = false;
  listed_as_written = false;
  jr_sign = 0;
  byte_count = 0;
  operand_value.fill(0);
  incbin_data = {};
  console_message = {};
  if (!file_failure.name.empty()) file_failure = {};
  fields.clear();
}

std::string_view Statement::label_in_line() const {
  const std::string_view label = fields.label_text;
  const std::string_view text = line.text();
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (text.substr(at).starts_with(label)) return text.substr(at, label.size());
  return label;
}

Error process_statement(StatementContext& context, Statement& statement) {
  statement.clear(context.pass.location_counter);
  SourceStack& sources = context.sources;
  PassState& pass = context.pass;
  if (sources.reading_expansion()) {
    if (const Error e = close_finished_expansions(context); e != Ok) return e;
  }

  LineBuffer& line = statement.line;
  sources.note_line();
  statement.in_expansion = sources.line_in_expansion;
  SourceText& file = sources.current();
  const ReadResult read = read_source_line(file, line);
  // Only a file ends this way: an expansion's lines all end with LF, and it is closed
  // above once they are read.
  if (read == EndOfFile && !sources.nested.empty()) {
    if (line.text().empty()) {
      if (pass.defining_macro) return IllegalMacroEndm;  // the file ends inside a definition
      sources.pop();
      return Ok;
    }
    // An included file's last line is assembled even without a line end; the file then
    // ends with the next call, also when a 0x1A ended the line before the real end.
    file.cursor = file.bytes.size();
  }
  if (read == LineOverflow) return LineTooLong;
  const std::string_view text = line.text();
  if (pass.defining_macro) {
    if (text.empty() && read == EndOfFile) return IllegalMacroEndm;
    return macro_body_line(context, statement, text);
  }
  if (text.empty()) return static_cast<Error>(read);
  if (pass.skip_state != 0 && inert_skipped_line(text, context.current_pass)) return Ok;

  if (const Error e = split_fields(text, statement.fields); e != Ok) return e;
  Fields& f = statement.fields;

  std::string& upper = statement.upper_mnemonic;
  if (f.mnemonic_text.empty()) {
    upper.clear();
  } else {
    copy_upper(upper, f.mnemonic_text);
  }
  if (!f.mnemonic_text.empty()) {
    const std::uint16_t conditional = lookup_conditional(upper);
    if (conditional != CondNone) return conditional_directive(context, statement, conditional);
  }
  if (pass.skip_state != 0) {
    // A definition in a skipped block is skipped with it; its #IF lines are not evaluated.
    if (upper.starts_with('#')) {
      if (upper == MacroDirective) pass.skipping_macro = true;
      if (upper == EndMacroDirective) pass.skipping_macro = false;
    }
    return Ok;
  }
  // The label of a #MACRO line is the macro's name, no symbol.
  if (upper.starts_with('#')) {
    if (upper == MacroDirective) return macro_definition(context, statement);
    if (upper == EndMacroDirective) return IllegalMacroEndm;  // no definition is open
  }

  const bool is_equ = upper == "EQU";
  if (f.has_label) {
    if (context.current_pass == 0) {
      if (const Error e = check_symbol_name(f.label_text); e != Ok) return e;
      if (is_equ) return equ_with_label(context, statement);
      if (!context.pass.org_seen) return OrgNotEntry;
      const Error e = context.symbols.define_symbol(
          statement.label_in_line(), static_cast<std::uint16_t>(context.pass.location_counter),
          SymbolKind::Address);
      if (e != Ok) return e;
    } else if (is_equ) {
      return equ_with_label(context, statement);
    }
  }
  if (f.mnemonic_text.empty()) return Ok;

  statement.kind = lookup_pseudo_op(upper);
  if (statement.kind != KindInstruction) return run_directive(context, statement);
  if (!context.macros.empty()) {
    if (const Macro* macro = context.macros.find(upper))
      return use_macro(context, statement, *macro);
  }
  return instruction(context, statement);
}

Error encode_statement(const StatementContext& context, Statement& statement, bool word_mode) {
  const Fields& f = statement.fields;
  if (f.mnemonic_text.empty()) return Ok;
  if (statement.kind == KindStart) {
    const PassState& pass = context.pass;
    return pass.start_given && pass.execute_address < pass.start_address ? ExecuteAddressIllegal
                                                                         : Ok;
  }
  if (statement.kind != KindInstruction || statement.byte_count == 0) return Ok;
  EncodeRequest request;
  request.template_index = statement.template_index;
  request.address = statement.address;
  request.byte_count = statement.byte_count;
  std::copy(statement.operand_value.begin() + 1, statement.operand_value.end(),
            request.values.begin());
  request.jr_sign = statement.jr_sign;
  request.word_mode = word_mode;
  return encode_instruction(request, statement.bytes);
}

}  // namespace hdas
