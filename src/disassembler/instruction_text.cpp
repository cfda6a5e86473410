/*
 * Finds a source line for a decoded instruction that the assembler would read back as the same
 * table row. Candidate lines are built from the row's spellings in the dialect and handed to
 * select_row under one LEVEL and then the other; the first that gives the row back wins. The
 * choice is returned as a small InstructionText, from which line() later builds the same line
 * again. Answers of select_row are remembered per object under a key of what they depend on, which
 * is why text() is not const.
 */
#include "disassembler/instruction_text.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "hd61700/layouts.h"
#include "hd61700/operand_kind.h"
#include "hd61700/selection.h"
#include "hd61700/templates.h"

namespace hdas::dis {
namespace {

// What of a register number decides its class: 1 for $0, 2 for $30, 3 for $31, 4 for
// no register, 0 for any other.
std::uint64_t register_kind(std::uint16_t value) {
  switch (value) {
    case 0:
      return 1;
    case 30:
      return 2;
    case 31:
      return 3;
    default:
      // The results 0 to 4 fit the three bits that selects() gives each operand in its key.
      return value > 31 ? 4 : 0;
  }
}

// The name a short form gives its register in the dialect, and the register number.
struct SpecificName {
  std::string_view name;
  std::string_view eu_name;
  int number;
};
constexpr SpecificName SpecificNames[] = {{"$SX", "#0", 31}, {"$SY", "#1", 30}, {"$SZ", "#2", 0}};

// Whether the row reaches a register through SX, SY or SZ.
bool has_specific_register(const InsnTemplate& row) {
  return std::any_of(row.operands.begin(), row.operands.end(),
                     [](std::uint16_t cls) { return specific_number(cls) >= 0; });
}

// The operand texts with the short form's register written as its number: "(IX+$SX)"
// becomes "(IX+$31)".
void write_register_numbers(const InsnTemplate& row, Dialect dialect, RowLine& line) {
  for (std::size_t k = 0; k < line.operands.size() && k < row.operands.size(); ++k) {
    // Negative for an operand without a short form's register, so that no entry of the table
    // matches it.
    const int number = specific_number(row.operands[k]);
    for (const SpecificName& s : SpecificNames) {
      if (s.number != number) continue;
      const std::string_view name = dialect == Dialect::EU ? s.eu_name : s.name;
      std::string& text = line.operands[k];
      // Only the register's name is replaced, so the text around it, such as the index register
      // and the parentheses, stays.
      if (const std::size_t at = text.find(name); at != std::string::npos) {
        text.replace(at, name.size(), "$" + std::to_string(number));
      }
    }
  }
}

}  // namespace

InstructionTexts::InstructionTexts(const InstructionForms& forms, Dialect dialect,
                                   bool plain_registers)
    : forms_(forms), dialect_(dialect), plain_registers_(plain_registers) {}

std::size_t InstructionTexts::spelling_order(std::size_t row, std::size_t n) const {
  const std::size_t count = forms_.spellings(row, dialect_).size();
  // With three spellings in the KC dialect the order tried is 1, 0, 2; elsewhere it is the listed
  // order.
  if (dialect_ != Dialect::KC || count < 2) return n;
  // The KC form first, then the plain one, then the rest.
  if (n == 0) return 1;
  if (n == 1) return 0;
  return n;
}

RowLine InstructionTexts::line_for(const Decoded& decoded, std::size_t spelling,
                                   bool plain_registers) const {
  const Spelling& s = forms_.spellings(decoded.row, dialect_)[spelling];
  RowLine line = spelling_line(decoded.row, s, dialect_, decoded.values);
  if (plain_registers) write_register_numbers(TemplateTable[decoded.row], dialect_, line);
  if (decoded.jr_sign != 0) {
    // A JR with a sign is written with its distance, which the operand's value then holds: sign 2
    // and value 0 give "-0", which a plain number could not tell from "+0".
    const std::size_t k = address_operand(TemplateTable[decoded.row], false).operand;
    std::string offset(1, decoded.jr_sign == 2 ? '-' : '+');
    offset += std::to_string(decoded.values[k]);
    line.operands[k] = std::move(offset);
  }
  return line;
}

bool InstructionTexts::selects(const Decoded& decoded, std::size_t spelling, bool level1,
                               bool plain_registers) {
  const InsnTemplate& row = TemplateTable[decoded.row];
  // The key packs, from the low end, three bits for each of four operands (12), two for the JR
  // sign, one for plain registers, one for the LEVEL and four for the spelling, so the row starts
  // at bit 20. The spelling must therefore stay below 16 and the sign below 4, or different
  // questions would share an answer.
  std::uint64_t key = decoded.row;
  key = key << 4 | spelling;
  key = key << 1 | (level1 ? 1 : 0);
  key = key << 1 | (plain_registers ? 1 : 0);
  key = key << 2 | decoded.jr_sign;
  for (std::size_t k = 0; k < 4; ++k) {
    // Other operands add 0, so one answer serves all their values.
    key = key << 3 | (register_operand(row, k) ? register_kind(decoded.values[k]) : 0);
  }
  if (const auto found = selected_.find(key); found != selected_.end()) return found->second;
  const RowLine line = line_for(decoded, spelling, plain_registers);
  const std::optional<Selection> s =
      select_row(line.mnemonic, line.operands, line.count_in_parentheses, dialect_, level1);
  // No selection at all counts as a refusal and is remembered like any other answer.
  const bool same = s && s->row == decoded.row;
  selected_.emplace(key, same);
  return same;
}

std::optional<InstructionText> InstructionTexts::text(const Decoded& decoded, bool level1) {
  const std::size_t count = forms_.spellings(decoded.row, dialect_).size();
  // The LEVEL is the outer loop: a later spelling under the LEVEL asked for is preferred to the
  // first spelling under the other one.
  for (const bool level : {level1, !level1}) {
    for (std::size_t n = 0; n < count; ++n) {
      const std::size_t spelling = spelling_order(decoded.row, n);
      if (selects(decoded, spelling, level, false)) {
        // Numbers can make the assembler pick another row than the short form, so they are tried
        // separately with the spelling and LEVEL already found; if they fail, the named registers
        // stay.
        const bool plain = plain_registers_ && has_specific_register(TemplateTable[decoded.row]) &&
                           selects(decoded, spelling, level, true);
        return InstructionText{static_cast<std::uint8_t>(spelling), level, plain};
      }
    }
  }
  return std::nullopt;
}

RowLine InstructionTexts::line(const Decoded& decoded, const InstructionText& text) const {
  return line_for(decoded, text.spelling, text.plain_registers);
}

std::string InstructionTexts::plain_text(const Decoded& decoded) const {
  // Without a spelling in this dialect line_for() would have nothing to index, so the row's own
  // text is used.
  if (forms_.spellings(decoded.row, dialect_).empty()) {
    return forms_.row_text(decoded.row, dialect_, decoded.values);
  }
  return line_for(decoded, spelling_order(decoded.row, 0), false).text();
}

std::string InstructionTexts::mnemonic(std::uint16_t row) const {
  const auto listed = forms_.spellings(row, dialect_);
  if (listed.empty()) return std::string(TemplateTable[row].name_view());
  return listed[spelling_order(row, 0)].mnemonic;
}

const std::string& InstructionTexts::opcode_mnemonics(std::uint8_t opcode) {
  std::string& names = opcode_mnemonics_[opcode];
  // An empty string marks an entry not yet filled. The reference returned points into the object
  // and lives as long as it does.
  if (!names.empty()) return names;
  const RowRange rows = rows_with_opcode(opcode);
  std::vector<std::string> seen;
  for (std::uint16_t r = rows.first; r < rows.first + rows.count; ++r) {
    std::string name = mnemonic(r);
    // Repeats are skipped and the order of the rows is kept: rows named PPO, PFL, PPO give
    // "PPO/PFL".
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    if (!names.empty()) names += '/';
    names += name;
    seen.push_back(std::move(name));
  }
  return names;
}

}  // namespace hdas::dis
