#include "markdown.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

#include "common/format.h"
#include "hd61700/descriptions.h"
#include "hd61700/operand_kind.h"
#include "hd61700/templates.h"
#include "simulator/semantics.h"
#include "source/statement.h"

namespace hdas::reference {
namespace {

std::string code(std::string_view text) {
  return text.empty() ? "" : "`" + std::string(text) + "`";
}

std::string row_line(std::initializer_list<std::string> cells) {
  std::string out = "|";
  for (const std::string& c : cells) out += " " + c + " |";
  return out + "\n";
}

std::string header(std::initializer_list<std::string> cells) {
  std::string out = row_line(cells) + "|";
  for (std::size_t i = 0; i < cells.size(); ++i) out += "---|";
  return out + "\n";
}

std::string anchor(std::string_view title) {
  std::string out;
  for (const char c : title) {
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') {
      out += c;
    } else if (c == ' ') {
      out += '-';
    }
  }
  return out;
}

// Examples written here by hand; the test of the reference assembles each of them.
struct HandExample {
  std::string_view written;
  std::string_view meaning;
  std::string_view line;
  std::string_view bytes;
  std::string_view dialect;  // empty: AI
};

constexpr HandExample RegisterExamples[] = {
    {"`$0` to `$31`", "main registers; after `$` a number or an expression of earlier symbols",
     "LD $1,$2", "02 61 02", ""},
    {"`$SX` `$SY` `$SZ`",
     "$31, $30, $0 through the specific index registers SX, SY, SZ (also `$(SX)`): the short form",
     "LD $5,$SX", "02 05", ""},
    {"`$31` `$30` `$0`",
     "under LEVEL 1 (the default) the short form as well, where the instruction has one",
     "LD $5,$31", "02 05", ""},
    {"`#0` `#1` `#2`", "the EU way of writing $SX, $SY, $SZ", "LD $5,#0", "02 05", "EU"},
    {"`($r)`", "register indirect", "LD $1,($2)", "11 61 02", ""},
    {"`(IX+$r)` `(IZ-$r)`", "index register plus or minus a register", "LD $1,(IX+$2)", "28 61 02",
     ""},
    {"`(IX+n)` `(IZ-n)`", "index register plus or minus 0 to 255", "LD $1,(IZ-&H10)", "69 81 10",
     ""},
    {"`(Ix+` `(ix+`", "the other two spellings of each index prefix; no others", "LD $1,(ix+$2)",
     "28 61 02", ""},
};

constexpr HandExample NumberExamples[] = {
    {"`16` `000255`", "decimal, 0 to 65535", "DB 16", "10", ""},
    {"`&H1F` `&h1f`", "hexadecimal", "DB &H1F", "1F", ""},
    {"`&B101`", "binary", "DB &B101", "05", ""},
    {"`'A'`", "the code of a character", "DB 'A'", "41", ""},
    {"`'AB'`", "two characters, the first as the low byte", "DW 'AB'", "41 42", ""},
    {"`\"A;B\"` `'A;B'`", "a string (in DB); quotes protect `;` `,` `:` and blanks, no escapes",
     "DB \"A;B\"", "41 3B 42", ""},
    {"`-1`", "a sign only at the very start: 0-1, unsigned 16-bit", "DW -1", "FF FF", ""},
    {"`2+3*4`", "`+` `-` `*` `/` `%` with the usual precedence", "DW 2+3*4", "0E 00", ""},
    {"`1<<4` `X>>8`", "shifts", "DB 1<<4", "10", ""},
    {"`X#&H0F` `X&&H0F`", "AND (`#` or `&`; `^` is exclusive OR)", "DB &H3C#&H0F", "0C", ""},
    {"`5>3` `5<>3`", "comparisons give 1 or 0", "DB 5>3", "01", ""},
    {"`X.H` `X.L` `X.N`", "high byte, low byte, complement", "DB &H1234.H", "12", ""},
    {"`!X`", "1 when X is 0, else 0", "DB !0", "01", ""},
};

struct DirectiveExample {
  std::string_view name;
  std::string_view line;
  std::string_view bytes;
  std::string_view effect;
};

// In the order of the assembler's tables, the conditional and macro directives in that of
// a program: a repeat block, then a definition whose body tests its argument. The test
// assembles them one after the other as one program, with the files they name.
constexpr DirectiveExample DirectiveExamples[] = {
    {"EQU", "SIZE: EQU 16", "", "defines the label (its colon is required) with the value"},
    {"ORG", "ORG &H7000", "", "sets the location counter; the first ORG is the start address"},
    {"START", "START &H7000", "", "the execute address"},
    {"DS", "DS 3", "00 00 00", "reserves that many zero bytes"},
    {"DB", "DB 1,'A',\"A;B\"", "01 41 41 3B 42", "bytes: values 0 to 255 and strings"},
    {"DW", "DW &H1234,SIZE", "34 12 10 00", "16-bit words, low byte first"},
    {"LEVEL", "LEVEL 0", "", "LEVEL 0 or 1: whether $31, $30, $0 take the short forms"},
    {"#INCLUDE", "#INCLUDE (defs.inc)", "",
     "reads the source file here (named from the current directory)"},
    {"#LIST", "#LIST", "", "switches the listing on"},
    {"#NOLIST", "#NOLIST", "", "switches the listing off"},
    {"#EJECT", "#EJECT", "", "starts a new listing page after this line"},
    {"#INCBIN", "DATA: #INCBIN (data.bin)", "the file's bytes",
     "places a file's bytes here; a .BMP as bytes of 8 vertical pixels"},
    {"#AI", "#AI", "", "AI mnemonics from here on"},
    {"#KC", "#KC", "", "KC mnemonics from here on"},
    {"#EU", "#EU", "", "EU mnemonics from here on"},
    {"#IF", "#IF SIZE>8", "", "assembles the lines up to #ELSE or #ENDIF when the value is not 0"},
    {"#ELSE", "#ELSE", "", "the other branch of #IF"},
    {"#ENDIF", "#ENDIF", "", "ends the #IF block"},
    {"#REPT", "#REPT 4", "",
     "assembles the lines up to #ENDR 4 times (`\\#` in them is the repetition, from 0)"},
    {"#ENDR", "#ENDR", "", "ends the repeat block"},
    {"#MACRO", "SAVE: #MACRO R", "",
     "begins the definition of the macro SAVE with the parameter R (`\\R` in its body)"},
    {"#IFB", "#IFB \\R", "", "like #IF, true when the text after it is empty (R was not given)"},
    {"#IFNB", "#IFNB \\R", "", "like #IF, true when the text after it is not empty"},
    {"#EXITM", "#EXITM", "",
     "ends the expansion (or the whole repeat block) here, with the #IF blocks opened in it"},
    {"#ENDM", "#ENDM", "", "ends the macro definition"},
};

const DirectiveExample& directive_example(std::string_view name) {
  for (const DirectiveExample& e : DirectiveExamples) {
    if (e.name == name) return e;
  }
  throw std::logic_error("no example for the directive " + std::string(name));
}

void hand_table(std::span<const HandExample> examples, std::string& out) {
  out += header({"Written", "Meaning", "Example", "Bytes", "Dialect"});
  for (const HandExample& e : examples) {
    out += row_line({std::string(e.written), std::string(e.meaning), code(e.line), code(e.bytes),
                     e.dialect.empty() ? "AI" : std::string(e.dialect)});
  }
}

std::string example_cell(const std::optional<Example>& example) {
  return example ? code(example->line) : "";
}
std::string bytes_cell(const std::optional<Example>& example) {
  return example ? code(spaced_hex(example->bytes)) : "";
}

// The AI mnemonics whose rows take a special register or condition code as operand 1.
std::vector<std::size_t> rows_with_first_operand(std::uint16_t code, bool condition) {
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    const InsnTemplate& row = TemplateTable[i];
    const bool is_condition = operand_kind(row, 0) == OperandKind::Condition;
    if (row.operands[0] == code && is_condition == condition) rows.push_back(i);
  }
  return rows;
}

std::string mnemonic_list(const InstructionForms& forms, std::span<const std::size_t> rows,
                          Dialect dialect) {
  std::vector<std::string> names;
  for (const std::size_t r : rows) {
    for (const Spelling& s : forms.spellings(r, dialect)) {
      if (std::find(names.begin(), names.end(), s.mnemonic) == names.end()) {
        names.push_back(s.mnemonic);
      }
    }
  }
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + code(n);
  return out;
}

void names_section(const InstructionForms& forms, std::string& out) {
  out += "## Registers and names\n\n";
  hand_table(RegisterExamples, out);
  out += "\nSpecial registers, as the first operand of the instructions named:\n\n";
  out += header({"Name", "Taken by", "Example", "Bytes", "Dialect"});
  for (std::size_t i = 0; i < std::size(SpecialRegisterTable); ++i) {
    const NamedCode& reg = SpecialRegisterTable[i];
    const bool eu_only = i >= SpecialRegisterRowsAllDialects;
    const Dialect dialect = eu_only ? Dialect::EU : Dialect::AI;
    const std::vector<std::size_t> rows = rows_with_first_operand(reg.code, false);
    // The example of the first row that writes the register with this very name.
    std::optional<Example> example;
    for (const std::size_t r : rows) {
      const std::optional<Example>& e = forms.example(r, dialect);
      if (e && e->line.find(" " + std::string(reg.name) + ",") != std::string::npos) {
        example = e;
        break;
      }
    }
    out +=
        row_line({code(reg.name) + (eu_only ? " (EU)" : ""), mnemonic_list(forms, rows, dialect),
                  example_cell(example), bytes_cell(example), std::string(dialect_name(dialect))});
  }
  out += "\nConditions, as the first operand of the jumps, calls and returns:\n\n";
  out += header({"Name", "Taken by", "Example", "Bytes", "Dialect"});
  for (const NamedCode& condition : ConditionTable) {
    const std::vector<std::size_t> rows = rows_with_first_operand(condition.code, true);
    std::optional<Example> example;
    if (!rows.empty()) example = forms.example(rows.front(), Dialect::AI);
    // A second name of a condition (NLZ for LNZ) gives the same bytes.
    if (example) {
      const std::size_t at = example->line.find(' ');
      const std::size_t comma = example->line.find(',', at);
      example->line.replace(at + 1,
                            (comma == std::string::npos ? example->line.size() : comma) - at - 1,
                            condition.name);
    }
    out += row_line({code(condition.name), mnemonic_list(forms, rows, Dialect::AI),
                     example_cell(example), bytes_cell(example), "AI"});
  }
  out +=
      "\nA special-register or condition name is one only as the first operand of those "
      "instructions; anywhere else `IX` or `Z` is a symbol.\n\n";
}

void directives_section(std::string& out) {
  out +=
      "## Directives\n\n"
      "Directive names are read in any case. The examples form one program, in this order "
      "(with a file `defs.inc` and a file `data.bin` beside it).\n\n";
  out += header({"Directive", "Example", "Bytes", "Effect"});
  const auto add = [&out](std::string_view name) {
    const DirectiveExample& e = directive_example(name);
    const bool hex = e.bytes.empty() || (e.bytes[0] >= '0' && e.bytes[0] <= '9');
    out += row_line({code(name), code(e.line), hex ? code(e.bytes) : std::string(e.bytes),
                     std::string(e.effect)});
  };
  // Every directive has its example; they stand in the examples' order.
  for (const DirectiveRow& row : PseudoOpTable) directive_example(row.name);
  for (const DirectiveRow& row : ConditionalDirectiveTable) directive_example(row.name);
  for (const std::string_view name : MacroDirectives) directive_example(name);
  for (const DirectiveExample& e : DirectiveExamples) add(e.name);
  out += "\n";
}

void legend_section(std::string& out) {
  out += "## Notation\n\nOperands in the forms below:\n\n";
  out += header({"Written", "Meaning"});
  for (const LegendEntry& e : OperandLegend) {
    out += row_line({code(e.notation), std::string(e.meaning)});
  }
  out += "\nThe Code column:\n\n";
  out += header({"Written", "Meaning"});
  for (const LegendEntry& e : CodeLegend)
    out += row_line({code(e.notation), std::string(e.meaning)});
  out += "\nThe LEVEL 0 column:\n\n";
  out += header({"Written", "Meaning"});
  for (const LegendEntry& e : LevelLegend)
    out += row_line({code(e.notation), std::string(e.meaning)});
  out +=
      "\nA form marked *rel.* ends in a relative jump. *Also (AI, KC)* lists the other ways "
      "the AI and KC dialects read the row (the KC names; AI lists a KC reading of LDM or STM "
      "without a count with a warning, marked ⚠). *EU* is how the EU dialect writes it.\n\n";
}

std::string joined_spellings(std::span<const Spelling> spellings, std::size_t skip) {
  std::string out;
  for (std::size_t i = skip; i < spellings.size(); ++i) {
    out +=
        (out.empty() ? "" : "<br>") + code(spellings[i].text()) + (spellings[i].warned ? " ⚠" : "");
  }
  return out;
}

// What hd61700-run does with the row.
std::string simulator_cell(std::size_t row) {
  const sim::RowSupport support = sim::row_support(static_cast<std::uint16_t>(row));
  switch (support.support) {
    case sim::Support::Runs:
      return "yes";
    case sim::Support::Ignored:
      return "yes, output ignored";
    case sim::Support::Refused:
      break;
  }
  return std::string("stops: ") + sim::refusal_reason(support.refusal);
}

void mnemonic_section(const InstructionForms& forms, std::string_view name,
                      std::span<const std::size_t> rows, std::string& out) {
  out += "### " + std::string(name) + "\n\n";
  std::string names;
  for (const Dialect d : Dialects) {
    names += (names.empty() ? "" : " · ") + std::string(dialect_name(d)) + " " +
             mnemonic_list(forms, rows, d);
  }
  out += names + "\n\nTakes ";
  const std::vector<std::string> taken = forms.operand_forms(name, Dialect::AI);
  std::string list;
  for (const std::string& f : taken) list += (list.empty() ? "" : ", ") + code(f.empty() ? "-" : f);
  out += (list.empty() ? "no operand" : list) + ".\n\n";
  out += header({"Form", "Len", "Code", "/w", "LEVEL 0", "Jump", "Example", "Bytes",
                 "Also (AI, KC)", "EU", "hd61700-run"});
  for (const std::size_t r : rows) {
    const InsnTemplate& row = TemplateTable[r];
    const std::optional<Example>& example = forms.example(r, Dialect::AI);
    const std::string operands = row_operands(r, Dialect::AI);
    std::string level0 = "yes";
    if (!picked_at_level0(r)) level0 = code("$" + std::string(specific_register(row))) + " only";
    out += row_line({code(operands.empty() ? "-" : operands), std::to_string(row.length),
                     code(row_code(r)), code(row_word_code(r)), level0,
                     is_relative_jump(row) ? "rel." : "", example_cell(example),
                     bytes_cell(example), joined_spellings(forms.spellings(r, Dialect::AI), 1),
                     joined_spellings(forms.spellings(r, Dialect::EU), 0), simulator_cell(r)});
  }
  out += "\n";
}

void families_section(const InstructionForms& forms, std::string& out) {
  // The AI names in the order of their first rows, each with its rows.
  std::vector<std::string> names;
  std::map<std::string, std::vector<std::size_t>> rows;
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    const std::string name(TemplateTable[i].name_view());
    if (rows[name].empty()) names.push_back(name);
    rows[name].push_back(i);
  }
  for (const Family family : Families) {
    std::string section;
    for (const std::string& name : names) {
      if (row_family(TemplateTable[rows[name].front()]) == family) {
        mnemonic_section(forms, name, rows[name], section);
      }
    }
    if (!section.empty()) out += "## " + std::string(family_title(family)) + "\n\n" + section;
  }
}

void dialects_section(const InstructionForms& forms, std::string& out) {
  out += "## Mnemonics of each dialect\n\n";
  for (const Dialect d : Dialects) {
    out += "**" + std::string(dialect_name(d)) + "** (" +
           std::to_string(forms.mnemonics(d).size()) + "):";
    for (const std::string& m : forms.mnemonics(d)) out += " " + code(m);
    out += "\n\n";
  }
}

}  // namespace

std::string instructions_markdown(const InstructionForms& forms) {
  std::string out =
      "# HD61700 instructions\n\n"
      "<!-- Generated by tools/reference from the assembler's instruction table; do not edit. "
      "Rebuild with `cmake --build build --target reference`. -->\n\n"
      "What hd61700-as accepts: every form of every instruction in the AI, KC and EU dialects, "
      "its length, its bytes and the fields its operands fill, generated from the same table "
      "the assembler matches and encodes with. Every example stands at address 7000h (after "
      "`ORG &H7000`) and assembles to the bytes shown next to it. "
      "`hd61700-as --instructions [MNEMONIC] [/kc | /eu]` prints the same facts on the "
      "terminal. The last column says whether `hd61700-run` runs the form: *yes*; *yes, output "
      "ignored* for output to the display, which goes nowhere; *stops* for a form that ends "
      "the run with status 2, and why.\n\n";
  out +=
      "- [Registers and names](#registers-and-names)\n- [Numbers and "
      "strings](#numbers-and-strings)\n"
      "- [Directives](#directives)\n- [Notation](#notation)\n";
  for (const Family family : Families) {
    const std::string title(family_title(family));
    out += "- [" + title + "](#" + anchor(title) + ")\n";
  }
  out += "- [Mnemonics of each dialect](#mnemonics-of-each-dialect)\n\n";
  names_section(forms, out);
  out += "## Numbers and strings\n\n";
  hand_table(NumberExamples, out);
  out += "\n";
  directives_section(out);
  legend_section(out);
  families_section(forms, out);
  dialects_section(forms, out);
  return out;
}

}  // namespace hdas::reference
