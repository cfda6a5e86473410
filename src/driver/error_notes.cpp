/*
 * Explains the error that stopped a run by looking again at the statement and the run state as the
 * error left them. error_notes takes the error: the undefined and duplicate symbol errors go to
 * their own helpers, a taken macro name adds notes that can carry a source place, and the rest go
 * through note_text, which yields one text or nothing. The helpers below note_text repeat parts of
 * the work, such as splitting the line, cutting operands into tokens or evaluating them, to find
 * which rule was broken. An empty result means there is nothing to add, and then no note is made.
 */
#include "driver/error_notes.h"

#include <memory>
#include <string_view>

#include "common/format.h"
#include "common/shown_text.h"
#include "common/text_lines.h"
#include "common/upper_case.h"
#include "driver/symbol_notes.h"
#include "hd61700/matcher.h"
#include "source/include.h"
#include "source/search_path.h"
#include "symbols/expression.h"

namespace hdas {
namespace {

// Shared by the notes on labels and on macro parameters. It is wording alone: check_symbol_name
// decides, so a change to what a name may hold must be made in both places.
constexpr std::string_view NameRule =
    "a name begins with a letter, '@' or '_' and holds only letters, digits, '@' and '_'";

// Shows the low 16 bits, so a value of 65536 appears as address 0.
std::string hex_address(std::uint32_t value) {
  return hex_number(value & 0xFFFF, 4);
}

// The result is a string of its own, so it can be kept and compared with the upper-case directive
// names whatever the case in the source.
std::string upper_mnemonic(const Statement& statement) {
  std::string upper;
  copy_upper(upper, statement.fields.mnemonic_text);
  return upper;
}

// Operand field k (from 0) without the "," that separates it from the one before.
std::string_view operand(const Statement& statement, int k) {
  // For "A,B" the fields are "A" and ",B", which come back as "A" and "B". A ',' at the start of
  // field 0 separates nothing and stays in the text.
  std::string_view text = statement.fields.operand_text[static_cast<std::size_t>(k)];
  if (k >= 1 && text.starts_with(',')) text.remove_prefix(1);
  return text;
}

// Expects an upper-case word. Directives are spread over the pseudo-op table, the conditional
// table and the two macro words, so all of them are asked; KindInstruction and CondNone are the
// answers for a word that a table does not hold.
bool is_directive_name(std::string_view upper) {
  return lookup_pseudo_op(upper) != KindInstruction || lookup_conditional(upper) != CondNone ||
         upper == MacroDirective || upper == EndMacroDirective;
}

// The text up to its comment: the first ";" outside quotes.
std::string_view before_comment(std::string_view text) {
  // Holds the character that opened the quote, so that only the same one closes it. In DB "it's;"
  // ; text the apostrophe and the first ';' are passed over and the text is cut at the second ';'.
  // When a quote stays open, the whole text is returned.
  char quote = '\0';
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (quote != '\0') {
      if (c == quote) quote = '\0';
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      return text.substr(0, k);
    }
  }
  return text;
}

// A name in the mnemonic field that is no mnemonic, followed by a directive: the name was
// meant as its label ("SIZE EQU 16"). The line as it should read.
std::optional<std::string> missing_colon(const Statement& statement) {
  const Fields& f = statement.fields;
  // A line that has a label already, or whose first word was recognised as a directive, cannot be
  // this mistake.
  if (f.has_label || f.mnemonic_text.empty() || statement.kind != KindInstruction) return {};
  if (is_mnemonic_name(upper_mnemonic(statement))) return {};
  // The fields do not tell where the mnemonic stood, so it is searched for in the line; what
  // follows it is the text the writer meant as the directive and its operands.
  const std::size_t at = statement.text.find(f.mnemonic_text);
  if (at == std::string_view::npos) return {};
  const std::string_view rest =
      trim_blanks(before_comment(statement.text.substr(at + f.mnemonic_text.size())));
  std::size_t word = 0;
  // The word also ends at a character that can begin an operand, so that SIZE DB"A" yields DB just
  // as SIZE DB "A" does.
  constexpr std::string_view WordEnds = " \t,$&+-(\"'";
  while (word < rest.size() && WordEnds.find(rest[word]) == std::string_view::npos) ++word;
  std::string upper;
  copy_upper(upper, rest.substr(0, word));
  // The word is empty when nothing follows the name or when an operand follows at once. Without a
  // directive here the line may be a misspelt mnemonic, and advice about ':' would mislead.
  if (upper.empty() || !is_directive_name(upper)) return {};
  // "SIZE EQU 16 ; width" becomes "SIZE: EQU 16", with the comment left out.
  return std::string(f.mnemonic_text) + ": " + std::string(rest);
}

// The first number of the operands that is above 65535.
std::optional<std::string_view> too_large_number(const Statement& statement) {
  // Cuts each operand into quoted texts, names and numbers and lets parse_number judge the
  // numbers. In LABEL1+70000 the name is taken whole, so its digit is not read as a number, the
  // '+' is skipped, and 70000 is returned. The result is a view of the operand's text, not a copy.
  for (int k = 0; k < statement.fields.operand_count; ++k) {
    const std::string_view text = operand(statement, k);
    for (std::size_t i = 0; i < text.size();) {
      const char c = text[i];
      const bool name_start =
          (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '@';
      const bool number_start = (c >= '0' && c <= '9') || c == '&';
      if (c == '"' || c == '\'') {
        // Digits inside quotes are text and must not be tested. A quote with no partner ends the
        // scan of this operand.
        const std::size_t close = text.find(c, i + 1);
        i = close == std::string_view::npos ? text.size() : close + 1;
        continue;
      }
      if (!name_start && !number_start) {
        ++i;
        continue;
      }
      std::size_t end = i + 1;
      // Letters belong to the token as well, which keeps the digits of a hexadecimal number such
      // as &H12345 together with its prefix.
      while (end < text.size() &&
             ((text[end] >= '0' && text[end] <= '9') || (text[end] >= 'A' && text[end] <= 'Z') ||
              (text[end] >= 'a' && text[end] <= 'z') || text[end] == '_' || text[end] == '@')) {
        ++end;
      }
      const std::string_view token = text.substr(i, end - i);
      std::uint16_t ignored = 0;
      if (number_start && parse_number(token, ignored) == OperandRangeOver) return token;
      i = end;
    }
  }
  return std::nullopt;
}

// The first token of an expression that is neither a number nor a name, cut as the
// evaluator cuts them.
std::optional<std::string_view> unreadable_token(std::string_view text) {
  // The operators and parentheses that part one token from the next. '&' is missing because it can
  // begin a number; the inner loop treats it by its position.
  constexpr std::string_view Ends = "+-*/#|^%().<>=!";
  for (std::size_t i = 0; i < text.size();) {
    if (Ends.find(text[i]) != std::string_view::npos) {
      ++i;
      continue;
    }
    // The character at i is not in Ends, and '&' ends a token only after its first character, so
    // each token has at least one character and the outer loop moves on. 1&HFF is cut into 1 and
    // &HFF, and an operator inside quotes, as in '+', does not cut.
    std::size_t end = i;
    char quote = '\0';
    for (; end < text.size(); ++end) {
      const char c = text[end];
      if (quote != '\0') {
        if (c == quote) quote = '\0';
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (Ends.find(c) != std::string_view::npos || (c == '&' && end > i)) {
        break;
      }
    }
    const std::string_view token = text.substr(i, end - i);
    std::uint16_t ignored = 0;
    // Both tests must fail. A number that is merely too large gives OperandRangeOver instead of
    // IllegalOperand, so it is not called unreadable here.
    if (parse_number(token, ignored) == IllegalOperand && check_symbol_name(token) != Ok) {
      return token;
    }
    i = end;
  }
  return std::nullopt;
}

// The operands a directive takes, for error 9.
std::optional<std::string> directive_form(std::string_view upper) {
  switch (lookup_pseudo_op(upper)) {
    case KindEqu:
      return "EQU takes one operand, the value: NAME: EQU 16";
    case KindOrg:
      return "ORG takes one operand, the address: ORG &H7000";
    case KindStart:
      return "START takes one operand, the address where the program starts";
    case KindDs:
      return "DS takes one operand, the number of bytes it reserves";
    case KindDb:
      return "DB takes values of 0 to 255 and quoted texts, separated by ','";
    case KindDw:
      return "DW takes values of 0 to 65535, separated by ','";
    case KindLevel:
      return "LEVEL takes one operand, 0 or 1";
    case KindInclude:
    case KindIncbin:
      return std::string(upper) + " takes (FILE)";
    // The word is no pseudo-op; the conditional and macro directives, which that table does not
    // hold, are tried after the switch.
    case KindInstruction:
      break;
    // Covers every pseudo-op without a case of its own, so a new one that takes operands needs a
    // case above or its note will say that it takes none.
    default:
      return std::string(upper) + " takes no operand";
  }
  if (upper == "#IF") return std::string("#IF takes one operand, the condition, and no label");
  if (upper == "#ELSE" || upper == "#ENDIF" || upper == EndMacroDirective) {
    return std::string(upper) + " takes no operand and no label";
  }
  if (upper == MacroDirective) {
    return std::string("a macro's name stands in the label field: NAME: #MACRO A,B");
  }
  return std::nullopt;
}

std::optional<std::string> illegal_operand(const Statement& statement) {
  // The splitter's own error 9: a colon after the first word.
  const auto fields = std::make_unique<Fields>();
  // Splitting the line again shows whether the splitter itself raised the error. The result goes
  // into separate fields, which leaves those of the statement as they were, and this is tested
  // first because the later steps rely on those fields.
  if (!statement.text.empty() && split_fields(statement.text, *fields) == IllegalOperand) {
    return std::string("':' ends a label, so it may follow only the first word of a line");
  }
  const std::string upper = upper_mnemonic(statement);
  // The directives whose operands are expressions. Others, such as #INCLUDE with its file name,
  // must not be searched for unreadable tokens and go straight to directive_form.
  const bool takes_values = upper == "EQU" || upper == "ORG" || upper == "START" || upper == "DS" ||
                            upper == "DB" || upper == "DW" || upper == "LEVEL" || upper == "#IF";
  if (takes_values) {
    for (int k = 0; k < statement.fields.operand_count; ++k) {
      const std::string_view text = operand(statement, k);
      // A quoted text of DB is no expression.
      if (upper == "DB" && text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
          text.back() == text.front()) {
        continue;
      }
      if (const auto token = unreadable_token(text)) {
        return quoted_text(*token) +
               " is neither a number nor a name (numbers are written 16, &H10, &B10000 or 'A')";
      }
    }
  }
  // Each token could be read, so the shape of the line is at fault: in ORG 1,2 both operands are
  // numbers, and the note says that ORG takes one. For a word that is no directive the result is
  // empty.
  return directive_form(upper);
}

// Error 12: the quote or parenthesis that is left open or closes nothing.
std::string unbalanced(const Statement& statement) {
  // Scans the whole line instead of its operands, since the operands may already have been cut in
  // the wrong places. Parentheses inside quotes or after the comment's ';' do not count.
  const std::string_view text = statement.text;
  char quote = '\0';
  int depth = 0;
  for (const char c : text) {
    if (quote != '\0') {
      if (c == quote) quote = '\0';
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      break;
    } else if (c == '(') {
      // The depth falls below 0 at the first ')' without a partner, and the scan stops there. This
      // catches ")(", whose final count would be 0.
      ++depth;
    } else if (c == ')' && --depth < 0) {
      return "a ')' stands before any '(' it could close";
    }
  }
  // The quote comes first: once it is open, any ')' after it is taken as text, so the depth says
  // nothing reliable. When both counts are in order, as in (1,2), the remaining cause is a ','
  // between the parentheses.
  if (quote != '\0') return std::string("a quote (") + quote + ") is not closed on its line";
  if (depth > 0) return "a '(' is not closed on its line";
  return "a '(' and its ')' must stand in one operand: a ',' between them splits them";
}

std::optional<std::string> label_name_fault(const Statement& statement) {
  const auto fields = std::make_unique<Fields>();
  // A second label is found by the splitter, before any name is checked, so the line is split
  // again to tell that case from a single label with a bad name.
  if (!statement.text.empty() && split_fields(statement.text, *fields) == LabelTypeMismatch) {
    return std::string("a line has one label at most");
  }
  const Fields& f = statement.fields;
  if (f.has_label && check_symbol_name(f.label_text) == LabelTypeMismatch) {
    return quoted_text(f.label_text) + " is no name: " + std::string(NameRule);
  }
  return std::nullopt;
}

std::optional<std::string> range_over(const Statement& statement, StatementContext& context) {
  // Comes before anything is evaluated: a literal such as 70000 does not fit the 16-bit value that
  // eval_expr fills, so it has to be found in the text.
  if (const auto number = too_large_number(statement)) {
    return quoted_text(*number) + " is above 65535, the largest number";
  }
  const std::string upper = upper_mnemonic(statement);
  ExprContext expr{context.symbols, context.pass};
  ExprKind kind = ExprKind::Defined;
  std::uint16_t value = 0;
  // The operand is evaluated again to compare it with the counter. With the counter at &H7010, ORG
  // &H7000 gets this note; ORG &H7010 does not, because staying in place is no move back.
  if (upper == "ORG" && statement.fields.operand_count == 1 &&
      eval_expr(operand(statement, 0), expr, kind, value) == Ok &&
      value < context.location.location_counter) {
    return "ORG cannot move back: the location counter is at " +
           hex_address(context.location.location_counter) + " already";
  }
  if (upper == "DB") {
    for (int k = 0; k < statement.fields.operand_count; ++k) {
      const std::string_view text = operand(statement, k);
      // Names the first value of 256 or more; an operand that does not evaluate is passed over.
      if (eval_expr(text, expr, kind, value) == Ok && value >= 256) {
        return "a DB value is at most 255: " + quoted_text(text) + " is " + hex_address(value) +
               " (DW stores 16-bit values)";
      }
    }
  }
  // The operand values read below belong to instructions, so a directive not explained so far gets
  // no note.
  if (statement.kind != KindInstruction) return std::nullopt;
  // Registers are below 32 and the one 16-bit operand an instruction may have cannot be
  // too large: an operand above 255 is the byte or displacement at fault.
  for (int k = 0; k < statement.fields.operand_count && k < 4; ++k) {
    const std::uint16_t given = statement.operand_value[static_cast<std::size_t>(k)];
    if (given > 255) {
      return quoted_text(operand(statement, k)) + " is " + hex_address(given) +
             ", above 255, the most a byte operand or a displacement takes";
    }
  }
  // No value was above 255, so one of the narrower limits was passed, for example 40 where a 5-bit
  // value is taken. Which one is not known here, so all the limits are listed.
  return std::string(
      "a byte operand and a displacement are at most 255, a 5-bit value 31, a byte count 2 to 8");
}

std::optional<std::string> if_endif(const Statement& statement, const StatementContext& context) {
  const std::string upper = upper_mnemonic(statement);
  if (upper == "#ELSE" || upper == "#ENDIF") {
    // With a depth of 0 there is nothing to close. Otherwise an #IF is open but lies outside the
    // expansion being read, which may not close it.
    if (context.conditions.depth() == 0) return "no #IF is open here";
    return std::string(
        "in a macro's expansion, #ELSE and #ENDIF close only an #IF of that expansion");
  }
  if (upper == "#IF") return std::string("#IF blocks nest at most 254 deep");
  // The statement is none of the conditional directives, so the error is about a block left open.
  // What was being read when it was found decides the wording: a repetition, a macro's expansion
  // or, failing both, the source itself.
  if (context.sources.line_in_expansion) {
    const SourceStack& sources = context.sources;
    if (sources.reading_expansion() &&
        sources.innermost().kind == SourceStack::SourceKind::Repetition) {
      return std::string("each repetition of a #REPT block must close the #IF blocks it opens");
    }
    return std::string("a macro's expansion must close the #IF blocks it opens with #ENDIF");
  }
  return std::string("this #IF has no #ENDIF");
}

// Where a name that was found nowhere was looked for, with /i.
std::optional<std::string> searched_places(const StatementContext& context) {
  const FileFailure& failure = context.error_details.file_failure;
  // Listing the places helps only if a search took place and directories were given for it;
  // otherwise the caller goes on to its next explanation.
  if (!failure.searched || context.search_dirs.empty()) return std::nullopt;
  const std::string_view including = context.sources.line_file_name();
  const std::vector<SearchPlace> places =
      search_places(failure.name, including, context.search_dirs);
  // An absolute name is looked for only as written, as the failure's line names it.
  if (places.size() == 1) return std::nullopt;
  std::string text = "looked for " + quoted_text(failure.name, WholeText) + " in: ";
  for (std::size_t k = 0; k < places.size(); ++k) {
    if (k != 0) text += ", ";
    text += shown_text(places[k].directory, WholeText);
    // Marks the directory that came from the including file, to tell it from the given search
    // directories.
    if (places[k].from == SearchPlace::From::IncludingFile) {
      text += " (beside " + shown_text(including, WholeText) + ")";
    }
  }
  return text;
}

// An empty name means that no fault was recorded. The reason is worded to follow the quoted name
// directly.
std::optional<std::string> file_fault(const StatementContext& context) {
  const FileFailure& fault = context.error_details.file_fault;
  if (fault.name.empty()) return std::nullopt;
  return quoted_text(fault.name, WholeText) + " " + fault.reason;
}

void macro_name_taken(const Statement& statement, const StatementContext& context,
                      std::vector<ErrorNote>& notes) {
  const std::string_view name = statement.fields.label_text;
  std::string upper;
  copy_upper(upper, name);
  // The first match wins. An earlier macro has a line to point at, so its note carries that place;
  // directives and mnemonics are built in and have none. If nothing matches, no note is added.
  if (const Macro* macro = context.macros.table.find(upper)) {
    notes.push_back(
        {"macro " + quoted_text(macro->name) + " was first defined here", macro->defined_at});
  } else if (is_directive_name(upper)) {
    notes.push_back({quoted_text(name) + " is a directive", std::nullopt});
  } else if (is_mnemonic_name(upper)) {
    notes.push_back({quoted_text(name) + " is a mnemonic", std::nullopt});
  }
}

std::string open_definition(const StatementContext& context) {
  const Macro* open = context.macros.body;
  // Without a current body there is neither a name nor a place to give, so the text stays general.
  if (open == nullptr) return "a macro definition is still open";
  return "the definition of " + quoted_text(open->name) + " begun at " +
         line_reference(context.sources, open->defined_at) + " is still open";
}

std::string macro_endm(const Statement& statement, const StatementContext& context) {
  const std::string upper = upper_mnemonic(statement);
  // The order of the tests matters: a #MACRO line inside an open definition must be caught before
  // the test for any open definition. After these two, no definition is open, so #ENDM has nothing
  // to close and #MACRO lacks its name.
  if (upper == MacroDirective && context.macros.defining()) {
    return open_definition(context) + ": a definition cannot hold another";
  }
  // The source ended inside the definition: the error stands at its #MACRO line.
  if (context.macros.defining()) return "this #MACRO has no #ENDM";
  if (upper == EndMacroDirective) return "no #MACRO definition is open here";
  if (upper == MacroDirective) return "a macro's name stands in the label field: NAME: #MACRO A,B";
  return "#EXITM stands only in a macro's body or a #REPT block, to end its expansion";
}

std::string rept_endr(const StatementContext& context) {
  // The source ended inside the block: the error stands at its #REPT line.
  if (context.macros.reading == Macros::Reading::RepeatBlock) return "this #REPT has no #ENDR";
  return "no #REPT block is open here";
}

std::string nest_macro(const Statement& statement, const StatementContext& context) {
  const Macro* macro = context.macros.table.find(upper_mnemonic(statement));
  // One error stands for two limits, and the depth tells them apart: at the deepest level, with a
  // known macro on the line, the nesting is at fault, otherwise the count of expanded lines. The
  // 32 in the text must follow MaxExpansionDepth if that changes.
  if (context.sources.expansion_depth() >= SourceStack::MaxExpansionDepth && macro != nullptr) {
    return "expansions nest at most 32 deep: does macro " + quoted_text(macro->name) +
           " use itself?";
  }
  return "one pass expands at most 1,000,000 lines of macros: does a macro use itself?";
}

std::optional<std::string> macro_parameter(const Statement& statement,
                                           const StatementContext& context) {
  const Fields& f = statement.fields;
  const std::string upper = upper_mnemonic(statement);
  // The error arises on two kinds of line. Any word other than #MACRO is looked up as a macro
  // being used, and the note shows what it accepts; for #MACRO itself the parameter list of the
  // definition is checked further down.
  if (upper != MacroDirective) {
    const Macro* macro = context.macros.table.find(upper);
    if (macro == nullptr) return std::nullopt;
    if (macro->parameters.empty())
      return "macro " + quoted_text(macro->name) + " takes no arguments";
    // Joins the names as the definition writes them, so parameters A and B give "takes at most 2
    // arguments (A,B)".
    std::string list;
    for (const std::string& parameter : macro->parameters) {
      if (!list.empty()) list += ',';
      list += parameter;
    }
    const std::size_t count = macro->parameters.size();
    return "macro " + quoted_text(macro->name) + " takes at most " + std::to_string(count) +
           (count == 1 ? " argument (" : " arguments (") + shown_text(list) + ")";
  }
  // The 16 in the text is written out and must follow MaxParameters.
  if (static_cast<std::size_t>(f.operand_count) > Macro::MaxParameters) {
    return std::string("a macro takes at most 16 parameters");
  }
  for (int k = 0; k < f.operand_count; ++k) {
    // Looks at the raw field, because operand() removes the ',' whose absence is the fault.
    if (k >= 1 && !f.operand_text[static_cast<std::size_t>(k)].starts_with(',')) {
      return std::string("parameters are separated by ','");
    }
    const std::string_view name = operand(statement, k);
    if (check_symbol_name(name) != Ok)
      return quoted_text(name) + " is no name: " + std::string(NameRule);
    // Compares with the earlier parameters only, so in A,B,A the third is the one reported, when k
    // is 2 and j is 0.
    for (int j = 0; j < k; ++j) {
      if (operand(statement, j) == name) return quoted_text(name) + " is given twice";
    }
  }
  return std::nullopt;
}

// The notes whose text alone says what to change, by error.
std::optional<std::string> note_text(Error e, const Statement& statement,
                                     StatementContext& context) {
  const bool word_mode = context.location.word_mode;
  switch (e) {
    case LineTooLong:
      return std::string(context.sources.line_in_expansion
                             ? "a line holds at most 255 characters, also once a macro's "
                               "arguments are put in"
                             : "a line holds at most 255 characters before its line end");
    case LabelTooLong: {
      const std::string_view text = statement.text;
      // Takes the label from the line itself, up to the first ':'. Without a ':' find returns npos
      // and substr takes the whole line.
      const std::string_view label = trim_blanks(text.substr(0, text.find(':')));
      return quoted_text(label) + " has " + std::to_string(label.size()) +
             " characters; a label has at most 16";
    }
    case OrgNotEntry:
      // SIZE EQU 16 without its ':' is read as an instruction named SIZE, and an instruction needs
      // an address. Asking for an ORG would then be the wrong advice, so this case is tried first.
      if (const auto line = missing_colon(statement)) {
        return "a label needs ':' (" + shown_text(*line) + ")";
      }
      if (upper_mnemonic(statement) == "ORG") {
        return std::string(
            "a label on the first ORG line has no address yet: put it on a line after the ORG");
      }
      return std::string(
          "no ORG has set an address yet: ORG &H7000 (say) must come before the first label, "
          "data or instruction");
    case IllegalOperand:
      if (statement.fields.has_label && statement.fields.label_text.empty()) {
        return std::string("a ':' needs the label's name before it");
      }
      // An instruction's operands are explained by the forms it takes.
      if (statement.kind == KindInstruction && !is_directive_name(upper_mnemonic(statement))) {
        // An empty result leaves the explanation to the notes made from the instruction forms.
        return std::nullopt;
      }
      return illegal_operand(statement);
    case IllegalComma:
      return std::string(
          "a '(' right after a value begins a new operand, which needs a ',' before it");
    case IllegalQuoteOrParen:
      return unbalanced(statement);
    case LabelTypeMismatch:
      return label_name_fault(statement);
    case OperandRangeOver:
      return range_over(statement, context);
    case JumpAddressOver:
      return std::string(word_mode ? "a relative jump reaches at most 127 words forward or back; "
                                     "JP reaches any address"
                                   : "a relative jump reaches at most 127 bytes forward or back; "
                                     "JP reaches any address");
    case OutputBufferOverFlow:
      // Other statements get no note for this error, since the text fits a file whose size differs
      // between the passes.
      if (statement.kind != KindIncbin) return std::nullopt;
      return std::string("the #INCBIN file grew between the two passes");
    case AssembleAddressOverFlow:
      return std::string(word_mode ? "memory ends at word &HFFFF: this line would place words "
                                     "past it"
                                   : "memory ends at address &HFFFF: this line would place bytes "
                                     "past it");
    case ExecuteAddressIllegal:
      return "the START address " + hex_address(context.location.execute_address) + " lies below " +
             hex_address(context.location.start_address) +
             ", where the program begins (its first ORG)";
    case CouldNotCalculate:
      return std::string(
          "a division or remainder by 0, or a '(' right after a value, as in (1)(2)");
    case IllegalIfEndif:
      return if_endif(statement, context);
    case InvalidIncludeFileName:
    case IllegalBinaryFileFormat:
      // Goes from the most specific to the most general: where the file was looked for, then what
      // is wrong with it, and for #INCLUDE the form of the directive. The form is given only when
      // no file name was recorded as failing, since otherwise the line had a name and its form is
      // not the trouble.
      if (const auto places = searched_places(context)) return places;
      if (const auto fault = file_fault(context)) return fault;
      if (e == InvalidIncludeFileName && context.error_details.file_failure.name.empty()) {
        return directive_form(upper_mnemonic(statement));
      }
      return std::nullopt;
    case IllegalBitmapFileFormat:
      return file_fault(context);
    case CouldNotNestInclude:
      return std::string(
          "at most 255 files can be included one inside another: does a file "
          "include itself?");
    case IllegalRegisterNumber:
      return std::string(context.location.current_dialect == Dialect::EU
                             ? "registers are $0 to $31, and one instruction may name only one "
                               "of $SX, $SY and $SZ (#0, #1 and #2)"
                             : "registers are $0 to $31, and one instruction may name only one "
                               "of $SX, $SY and $SZ");
    case IllegalMacroEndm:
      return macro_endm(statement, context);
    case IllegalReptEndr:
      return rept_endr(context);
    case CouldNotNestMacro:
      return nest_macro(statement, context);
    case IllegalMacroParameter:
      return macro_parameter(statement, context);
    case OperationTypeMismatch:
      // The same slip as under OrgNotEntry: a label without ':' has been taken for the operation.
      if (const auto line = missing_colon(statement)) {
        return "a label needs ':' (" + shown_text(*line) + ")";
      }
      return std::nullopt;
    default:
      // 4 and 7 do not arise from a line of at most 255 characters; 8 and 10 say what is
      // wrong; 16 is memory that ran out.
      return std::nullopt;
  }
}

}  // namespace

std::string line_reference(const SourceStack& sources, SourcePlace place) {
  std::string text;
  if (place.file != sources.line_place.file) {
    text = shown_text(sources.file_name(place.file), WholeText) + ":";
  } else {
    text = "line ";
  }
  return text + std::to_string(place.line);
}

// Call this while the statement and the context still stand as the error left them: the helpers
// read the location counter, the open conditions, the macro state and the source stack, and any
// further step of the run would change what they report.
std::vector<ErrorNote> error_notes(Error e, const Statement& statement, StatementContext& context) {
  std::vector<ErrorNote> notes;
  switch (e) {
    case UndefinedLabel:
      undefined_symbol_notes(statement, context, notes);
      break;
    case LabelAlreadyDefined:
      duplicate_symbol_notes(statement, context, notes);
      break;
    case MacroAlreadyDefined:
      macro_name_taken(statement, context, notes);
      break;
    default:
      // These notes explain the failing line itself, so they carry no place of their own.
      if (auto text = note_text(e, statement, context)) notes.push_back({std::move(*text), {}});
      break;
  }
  return notes;
}

}  // namespace hdas
