#include "hd61700/forms.h"

#include <algorithm>
#include <initializer_list>

#include "hd61700/encoder.h"
#include "hd61700/layouts.h"
#include "hd61700/matcher.h"
#include "hd61700/operand_kind.h"
#include "hd61700/selection.h"
#include "symbols/expression.h"
#include "symbols/symbol_table.h"

namespace hdas {
namespace {

using namespace operand_class;

// --- Families ----------------------------------------------------------------------

struct Region {
  std::uint8_t first;
  std::uint8_t last;
  Family family;
};

// The columns of one quarter of the opcode map (the opcode's low six bits).
constexpr Region Columns[] = {
    {0x00, 0x01, Family::Arithmetic},    {0x02, 0x03, Family::LoadsStores},
    {0x04, 0x07, Family::Logic},         {0x08, 0x0B, Family::Arithmetic},
    {0x0C, 0x0F, Family::Logic},         {0x10, 0x11, Family::LoadsStores},
    {0x12, 0x14, Family::System},        {0x15, 0x17, Family::SpecificRegisters},
    {0x18, 0x1A, Family::ShiftsRotates}, {0x1B, 0x1B, Family::Logic},
    {0x1C, 0x1C, Family::System},        {0x1D, 0x1F, Family::SpecificRegisters},
    {0x20, 0x25, Family::LoadsStores},   {0x26, 0x27, Family::Stack},
    {0x28, 0x2D, Family::LoadsStores},   {0x2E, 0x2F, Family::Stack},
    {0x30, 0x37, Family::JumpsCalls},    {0x38, 0x3F, Family::Arithmetic},
};

// The corners of the map whose opcodes leave the layout of their quarter.
constexpr Region Irregular[] = {
    {0x58, 0x5D, Family::BlockTransfers}, {0xD8, 0xD9, Family::BlockTransfers},
    {0xDC, 0xDD, Family::BlockTransfers}, {0xDE, 0xDF, Family::JumpsCalls},
    {0xF8, 0xFF, Family::System},
};

// --- Operands ----------------------------------------------------------------------

// A main register as written: its number (`plain`), or the name of the register that a
// short form reaches through SX, SY or SZ.
std::string main_register(std::uint16_t cls, Dialect dialect, std::string_view plain) {
  const bool eu = dialect == Dialect::EU;
  switch (specific_number(cls)) {
    case 31:
      return eu ? "#0" : "$SX";
    case 30:
      return eu ? "#1" : "$SY";
    case 0:
      return eu ? "#2" : "$SZ";
    default:
      return std::string(plain);
  }
}

// A special register or a condition by its first name; in the EU dialect by its EU
// name where it has one (CS for IB, #0 for SX).
std::string code_name(const InsnTemplate& row, std::size_t k, Dialect dialect) {
  const std::uint16_t code = row.operands[k];
  if (operand_kind(row, k) == OperandKind::Condition) {
    for (const NamedCode& c : ConditionTable) {
      if (c.code == code) return std::string(c.name);
    }
  }
  std::string_view name;
  const std::size_t rows =
      dialect == Dialect::EU ? std::size(SpecialRegisterTable) : SpecialRegisterRowsAllDialects;
  for (std::size_t i = 0; i < rows; ++i) {
    if (SpecialRegisterTable[i].code != code) continue;
    if (name.empty() || i >= SpecialRegisterRowsAllDialects) name = SpecialRegisterTable[i].name;
  }
  return std::string(name);
}

std::string hex_number(unsigned value, int digits) {
  constexpr char hex[] = "0123456789ABCDEF";
  std::string out = "&H";
  for (int d = digits - 1; d >= 0; --d) out += hex[(value >> (4 * d)) & 0xF];
  return out;
}

// Operand values of a row: register numbers, values, byte counts and jump targets; no
// values at all for the notation.
using Values = std::array<std::uint16_t, 4>;

// How operand k of the row is written: its notation ("$r", "(IX+n)"), or with values the
// text of a line.
std::string operand_text(const InsnTemplate& row, std::size_t k, Dialect dialect,
                         const Values* values) {
  const std::uint16_t cls = row.operands[k];
  const unsigned v = values ? (*values)[k] : 0;
  const std::string reg = values ? "$" + std::to_string(v) : "$r";
  const auto index_prefix = [cls] { return std::string(IndexBaseTable[index_base(cls) * 3].name); };
  switch (operand_kind(row, k)) {
    case OperandKind::SpecialRegister:
    case OperandKind::Condition:
      return code_name(row, k, dialect);
    case OperandKind::Register:
      return main_register(cls, dialect, reg);
    case OperandKind::Indirect:
      return "(" + main_register(cls, dialect, reg) + ")";
    case OperandKind::IndexRegister:
      return index_prefix() + main_register(cls, dialect, reg) + ")";
    case OperandKind::IndexDisplacement:
      return index_prefix() + (values ? hex_number(v, 2) : "n") + ")";
    case OperandKind::Count:
      return values ? std::to_string(v) : "c";
    case OperandKind::Imm5:
      return values ? std::to_string(v) : "i";
    case OperandKind::Jump: {
      // The jump of JR is written "e"; one after a register operation's operands "JR e".
      const std::string target = values ? hex_number(v, 4) : "e";
      return address_operand(row, false).tail ? "JR " + target : target;
    }
    case OperandKind::Imm8:
      return values ? hex_number(v, 2) : "n";
    case OperandKind::Imm16:
    case OperandKind::None:
      break;
  }
  return values ? hex_number(v, 4) : "nn";
}

std::size_t operand_count(const InsnTemplate& row) {
  std::size_t n = 0;
  while (n < 4 && row.operands[n] != 0) ++n;
  return n;
}

// The position of the row's byte count, where an operand stands before it.
std::optional<std::size_t> count_position(const InsnTemplate& row) {
  for (std::size_t k = 1; k < 4; ++k) {
    if (row.operands[k] == Count) return k;
  }
  return std::nullopt;
}

// The operand texts of a row; with `count_in_parentheses` the count is written "(c)"
// and stands directly after the operand before it.
struct OperandTexts {
  std::vector<std::string> texts;
  std::optional<std::size_t> attached;  // the operand that follows without a comma
};

OperandTexts operand_texts(const InsnTemplate& row, Dialect dialect, const Values* values,
                           bool count_in_parentheses) {
  OperandTexts out;
  const std::optional<std::size_t> count = count_position(row);
  for (std::size_t k = 0; k < operand_count(row); ++k) {
    std::string text = operand_text(row, k, dialect, values);
    if (count_in_parentheses && count == k) {
      text = "(" + text + ")";
      out.attached = k;
    }
    out.texts.push_back(std::move(text));
  }
  return out;
}

std::string join_operands(const OperandTexts& operands) {
  std::string out;
  for (std::size_t i = 0; i < operands.texts.size(); ++i) {
    if (i > 0 && operands.attached != i) out += ',';
    out += operands.texts[i];
  }
  return out;
}

std::string join_line(std::string_view mnemonic, const OperandTexts& operands) {
  std::string line(mnemonic);
  if (!operands.texts.empty()) line += " " + join_operands(operands);
  return line;
}

// --- Code patterns -----------------------------------------------------------------

std::string hex2(unsigned value) {
  constexpr char digits[] = "0123456789ABCDEF";
  return {digits[(value >> 4) & 0xF], digits[value & 0xF]};
}

// One byte of the row's code as constants and fields, from its layout: "60+r1", "lo",
// "r2+(c-1)*20", "j".
std::string pattern_byte(const InsnTemplate& row, std::uint8_t b, bool word_mode) {
  const Layout& layout = *layout_of(row);
  const unsigned constant = b == 1 && row.length > 1 ? row.bits : 0;
  std::vector<std::string> terms;
  for (std::size_t k = 0; k < 4; ++k) {
    const Field f = field_of(row, k);
    if (f.place == Place::None) continue;
    const bool here = position(layout, f.at, word_mode) == b;
    const std::string reg = "r" + std::to_string(k + 1);
    switch (f.place) {
      case Place::None:
        break;
      case Place::Jump:
        if (here) return "j";
        break;
      case Place::Register:
        if (here) terms.push_back(reg);
        break;
      case Place::Byte:
        if (here) terms.push_back(register_operand(row, k) ? reg : "n");
        break;
      case Place::Imm5:
        if (here) terms.push_back("i");
        break;
      case Place::Count:
        if (here) terms.push_back("(c-1)*20");
        break;
      case Place::Word:
        if (here) terms.push_back("lo");
        if (position(layout, static_cast<std::uint8_t>(f.at + 1), word_mode) == b) {
          terms.push_back("hi");
        }
        break;
    }
  }
  if (terms.empty()) return hex2(constant);
  std::string out = constant == 0 ? "" : hex2(constant) + "+";
  for (std::size_t i = 0; i < terms.size(); ++i) out += (i > 0 ? "+" : "") + terms[i];
  return out;
}

std::string code_pattern(const InsnTemplate& row, bool word_mode) {
  const std::size_t length = row.length + (word_mode && row.length % 2 != 0 ? 1 : 0);
  std::string out = hex2(row.opcode);
  for (std::size_t b = 1; b < length; ++b) {
    out += ' ' + pattern_byte(row, static_cast<std::uint8_t>(b), word_mode);
  }
  return out;
}

// The values of the examples: registers $1, $2 ... by position, 10h for 8-bit values
// and displacements, 1234h for 16-bit ones, 3 for 5-bit ones, a count of 4 and a jump to
// 7010h; the registers that SX, SY, SZ stand for.
Values example_values(const InsnTemplate& row) {
  Values values{};
  for (std::size_t k = 0; k < 4; ++k) {
    std::uint16_t& value = values[k];
    switch (operand_kind(row, k)) {
      case OperandKind::Register:
      case OperandKind::Indirect:
      case OperandKind::IndexRegister: {
        const int specific = specific_number(row.operands[k]);
        value = static_cast<std::uint16_t>(specific >= 0 ? specific : static_cast<int>(k + 1));
        break;
      }
      case OperandKind::IndexDisplacement:
      case OperandKind::Imm8:
        value = 0x10;
        break;
      case OperandKind::Imm16:
        value = 0x1234;
        break;
      case OperandKind::Imm5:
        value = 3;
        break;
      case OperandKind::Count:
        value = 4;
        break;
      case OperandKind::Jump:
        value = 0x7010;
        break;
      case OperandKind::None:
      case OperandKind::SpecialRegister:
      case OperandKind::Condition:
        break;
    }
  }
  return values;
}

// --- Spellings ---------------------------------------------------------------------

// Mnemonics that the dialect rewrites might read as the AI name: the KC names of LDD and
// STD (LDM, STM, LDMW ...), the word names that a count in parentheses makes multi-byte,
// the EU renamed prefixes with their final L, and one letter more or less (BUP for
// BUPS, JPW for JP). Each is only a candidate: select_line() decides.
std::vector<std::string> candidate_mnemonics(std::string_view ai) {
  std::vector<std::string> out;
  const auto add = [&out](const std::string& name) {
    if (!name.empty() && name.size() <= 5 && std::find(out.begin(), out.end(), name) == out.end()) {
      out.push_back(name);
    }
  };
  const std::string name(ai);
  add(name);
  if (name.size() >= 3 && name[2] == 'D') {
    std::string kc = name;
    kc[2] = 'M';
    add(kc);
    if (kc.size() == 4 && kc[3] == 'M') {
      kc[3] = 'W';
      add(kc);
    }
  }
  if (name.back() == 'M') add(name.substr(0, name.size() - 1) + "W");
  std::vector<std::string> eu = {name};
  for (const EuRenamedPrefix& r : EuRenamedPrefixes) {
    if (name.starts_with(r.ai)) eu.push_back(std::string(r.eu) + name.substr(3));
  }
  for (const std::string& e : eu) {
    add(e);
    if (e.back() == 'M') add(e.substr(0, e.size() - 1) + "L");
    if (e.size() > 1) add(e.substr(0, e.size() - 1));
    add(e + "W");
  }
  return out;
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper_copy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper(c);
  return out;
}

std::size_t dialect_index(Dialect dialect) {
  return static_cast<std::size_t>(dialect);
}

}  // namespace

const std::array<LegendEntry, 13> OperandLegend = {{
    {"$r", "a main register, $0 to $31 (a number or an expression of earlier symbols after $)"},
    {"$SX $SY $SZ", "$31, $30, $0 named through SX, SY, SZ: the short form (EU #0 #1 #2)"},
    {"($r)", "register indirect"},
    {"(IX+$r) (IZ-$r)", "index register plus or minus a register"},
    {"(IX+n) (IZ-n)", "index register plus or minus 0 to 255"},
    {"n", "an 8-bit value, 0 to 255"},
    {"nn", "a 16-bit value or address"},
    {"i", "a 5-bit value, 0 to 31"},
    {"c", "a byte count, 2 to 8 (EU also L2 to L8)"},
    {"e", "a jump target, at most 127 bytes away (JR also +d, -d for the offset itself)"},
    {"JR e", "the jump of a register operation; also written J.e or just e"},
    {"Z NC ...", "a condition: Z NZ C NC LZ UZ LNZ (NLZ is LNZ)"},
    {"IX PE ...",
     "a special register: PE PD IB UA IA IE TM KY US SS IX IY IZ SX SY SZ"
     " (EU also CS for IB, #0 #1 #2 for SX SY SZ)"},
}};

const std::array<LegendEntry, 8> CodeLegend = {{
    {"02 60", "bytes in hexadecimal"},
    {"60+r1", "a register number (of operand 1, 2 ...) added to the hexadecimal value"},
    {"n", "the 8-bit value or displacement"},
    {"lo hi", "the low and the high byte of nn"},
    {"i", "the 5-bit value"},
    {"(c-1)*20", "the byte count minus 1, times 20h (bits 5 to 7)"},
    {"j", "the jump byte: distance from the instruction's last byte, plus 80h backwards"},
    {"/w", "word mode: the bytes when they differ from these and a padding 00"},
}};

const std::array<LegendEntry, 2> LevelLegend = {{
    {"yes", "the form is taken under LEVEL 0 as under LEVEL 1"},
    {"$SX only", "LEVEL 1 takes the short form also for $31 ($30, $0), LEVEL 0 only as written"},
}};

std::string_view family_title(Family family) {
  switch (family) {
    case Family::LoadsStores:
      return "Loads and stores";
    case Family::Arithmetic:
      return "Arithmetic";
    case Family::Logic:
      return "Logic";
    case Family::ShiftsRotates:
      return "Shifts and rotates";
    case Family::BlockTransfers:
      return "Block transfers and searches";
    case Family::JumpsCalls:
      return "Jumps and calls";
    case Family::Stack:
      return "Stack";
    case Family::SpecificRegisters:
      return "Specific registers";
    case Family::System:
      return "System and input/output";
  }
  return "";
}

Family row_family(const InsnTemplate& row) {
  for (const Region& r : Irregular) {
    if (row.opcode >= r.first && row.opcode <= r.last) return r.family;
  }
  const auto column = static_cast<std::uint8_t>(row.opcode & 0x3F);
  for (const Region& r : Columns) {
    if (column >= r.first && column <= r.last) return r.family;
  }
  return Family::System;
}

std::string row_operands(std::size_t row, Dialect dialect) {
  return join_operands(operand_texts(TemplateTable[row], dialect, nullptr, false));
}

std::string row_code(std::size_t row) {
  return code_pattern(TemplateTable[row], false);
}

std::string row_word_code(std::size_t row) {
  std::string plain = row_code(row);
  if (TemplateTable[row].length % 2 != 0) plain += " 00";
  std::string word = code_pattern(TemplateTable[row], true);
  return word == plain ? "" : word;
}

bool is_relative_jump(const InsnTemplate& row) {
  return address_operand(row, false).relative;
}

std::string_view specific_register(const InsnTemplate& row) {
  for (std::size_t k = 0; k < 2; ++k) {
    switch (specific_number(row.operands[k])) {
      case 31:
        return "SX";
      case 30:
        return "SY";
      case 0:
        return "SZ";
      default:
        break;
    }
  }
  return "";
}

bool picked_at_level0(std::size_t row) {
  const InsnTemplate& r = TemplateTable[row];
  const Values values = example_values(r);
  std::vector<std::string> texts = operand_texts(r, Dialect::AI, &values, false).texts;
  // The short forms' registers written as numbers.
  for (std::size_t k = 0; k < texts.size(); ++k) {
    for (const auto& [name, number] : {std::pair{"$SX", "$31"}, {"$SY", "$30"}, {"$SZ", "$0"}}) {
      if (const std::size_t at = texts[k].find(name); at != std::string::npos) {
        texts[k].replace(at, 3, number);
      }
    }
  }
  const std::optional<SelectedInstruction> s =
      select_line(r.name_view(), texts, false, Dialect::AI, false);
  return s && s->row == row;
}

std::string Spelling::text() const {
  return operands.empty() ? mnemonic : mnemonic + " " + operands;
}

std::size_t edit_distance(std::string_view a, std::string_view b) {
  // Three rows of the table: the one before the last, the last and the current.
  std::vector<std::size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
    }
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[b.size()];
}

InstructionForms::InstructionForms() {
  for (const Dialect dialect : Dialects) build(dialect);
}

InstructionForms::InstructionForms(Dialect only) {
  for (const Dialect dialect : Dialects) {
    if (dialect == only) {
      build(dialect);
    } else {
      dialects_[dialect_index(dialect)].spellings.resize(TemplateCount);
      dialects_[dialect_index(dialect)].examples.resize(TemplateCount);
    }
  }
}

void InstructionForms::build(Dialect dialect) {
  PerDialect& d = dialects_[dialect_index(dialect)];
  d.spellings.resize(TemplateCount);
  d.examples.resize(TemplateCount);
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    const InsnTemplate& row = TemplateTable[i];
    const bool has_count = count_position(row).has_value();
    for (const std::string& mnemonic : candidate_mnemonics(row.name_view())) {
      for (const bool parenthesised : {false, true}) {
        if (parenthesised && !has_count) continue;
        const Values values = example_values(row);
        const OperandTexts texts = operand_texts(row, dialect, &values, parenthesised);
        const std::optional<SelectedInstruction> s =
            select_line(mnemonic, texts.texts, parenthesised, dialect, true);
        if (!s || s->row != i) continue;
        d.spellings[i].push_back(
            {mnemonic, join_operands(operand_texts(row, dialect, nullptr, parenthesised)),
             parenthesised, s->kc_warning, join_line(mnemonic, texts)});
        if (!d.examples[i]) {
          EncodeRequest request;
          request.template_index = static_cast<std::uint16_t>(i);
          request.address = ExampleAddress;
          request.byte_count = row.length;
          request.values = s->values;
          request.jr_sign = s->jr_sign;
          std::array<std::uint8_t, 256> bytes{};
          if (encode_row(row, request, bytes) == Ok) {
            d.examples[i] =
                Example{join_line(mnemonic, texts),
                        std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + row.length)};
          }
        }
        if (std::find(d.mnemonics.begin(), d.mnemonics.end(), mnemonic) == d.mnemonics.end()) {
          d.mnemonics.push_back(mnemonic);
        }
      }
    }
  }
  std::sort(d.mnemonics.begin(), d.mnemonics.end());
}

std::span<const Spelling> InstructionForms::spellings(std::size_t row, Dialect dialect) const {
  return dialects_[dialect_index(dialect)].spellings[row];
}

const std::optional<Example>& InstructionForms::example(std::size_t row, Dialect dialect) const {
  return dialects_[dialect_index(dialect)].examples[row];
}

std::span<const std::string> InstructionForms::mnemonics(Dialect dialect) const {
  return dialects_[dialect_index(dialect)].mnemonics;
}

std::vector<InstructionForms::Use> InstructionForms::uses(std::string_view mnemonic,
                                                          Dialect dialect) const {
  const std::string key = upper_copy(mnemonic);
  std::vector<Use> out;
  const PerDialect& d = dialects_[dialect_index(dialect)];
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    for (const Spelling& s : d.spellings[i]) {
      if (s.mnemonic == key) {
        out.push_back({static_cast<std::uint16_t>(i), &s});
        break;
      }
    }
  }
  return out;
}

std::vector<std::string> InstructionForms::operand_forms(std::string_view mnemonic,
                                                         Dialect dialect) const {
  std::vector<std::string> forms;
  std::vector<bool> with_jump;
  for (const Use& use : uses(mnemonic, dialect)) {
    std::string form = use.spelling->operands;
    for (const std::string_view named : {"$SX", "$SY", "$SZ", "#0", "#1", "#2"}) {
      for (std::size_t at; (at = form.find(named)) != std::string::npos;) {
        form.replace(at, named.size(), "$r");
      }
    }
    bool jump = false;
    if (form.ends_with(",JR e")) {
      form.resize(form.size() - 5);
      jump = true;
    }
    const auto at = std::find(forms.begin(), forms.end(), form);
    if (at == forms.end()) {
      forms.push_back(form);
      with_jump.push_back(jump);
    } else if (jump) {
      with_jump[static_cast<std::size_t>(at - forms.begin())] = true;
    }
  }
  for (std::size_t i = 0; i < forms.size(); ++i) {
    if (with_jump[i]) forms[i] += "[,JR e]";
  }
  return forms;
}

std::vector<std::string> InstructionForms::closest_mnemonics(std::string_view name, Dialect dialect,
                                                             std::size_t limit) const {
  const std::string key = upper_copy(name);
  std::vector<std::pair<std::size_t, std::string>> ranked;
  for (const std::string& m : mnemonics(dialect)) ranked.emplace_back(edit_distance(key, m), m);
  std::sort(ranked.begin(), ranked.end());
  std::vector<std::string> out;
  for (const auto& [distance, m] : ranked) {
    if (out.size() >= limit || distance > ranked.front().first) break;
    out.push_back(m);
  }
  return out;
}

std::optional<std::string> InstructionForms::suggested_mnemonic(std::string_view name,
                                                                Dialect dialect) const {
  constexpr std::size_t Close = 2;
  const std::string key = upper_copy(name);
  const PerDialect& d = dialects_[dialect_index(dialect)];
  std::optional<std::string> best;
  std::size_t best_distance = Close + 1;
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    for (const Spelling& s : d.spellings[i]) {
      const std::size_t distance = edit_distance(key, s.mnemonic);
      if (distance == 0) return std::nullopt;
      if (distance < best_distance) {
        best_distance = distance;
        best = s.mnemonic;
      }
    }
  }
  return best;
}

std::string InstructionForms::row_text(std::size_t row, Dialect dialect,
                                       const std::array<std::uint16_t, 4>& values) const {
  const std::span<const Spelling> listed = spellings(row, dialect);
  const InsnTemplate& r = TemplateTable[row];
  const std::string mnemonic =
      listed.empty() ? std::string(r.name_view()) : listed.front().mnemonic;
  const bool parenthesised = !listed.empty() && listed.front().count_in_parentheses;
  return join_line(mnemonic, operand_texts(r, dialect, &values, parenthesised));
}

std::string RowLine::text() const {
  return join_line(mnemonic, OperandTexts{operands, attached});
}

RowLine spelling_line(std::size_t row, const Spelling& spelling, Dialect dialect,
                      const std::array<std::uint16_t, 4>& values) {
  OperandTexts texts =
      operand_texts(TemplateTable[row], dialect, &values, spelling.count_in_parentheses);
  return RowLine{spelling.mnemonic, std::move(texts.texts), spelling.count_in_parentheses,
                 texts.attached};
}

}  // namespace hdas
