/*
 * Describes template rows as text: the family from the opcode, the code pattern from the layout,
 * and the LEVEL 0 answer from a trial selection. A code pattern is built byte by byte, asking for
 * each byte which operand fields the layout puts there, once without word mode and once with it.
 * Nothing is stored per row, so each result is worked out anew from the row or from TemplateTable,
 * and a row number passed in must lie within that table. The legends explain the notation these
 * texts use.
 */
#include "hd61700/descriptions.h"

#include <vector>

#include "common/format.h"
#include "hd61700/layouts.h"
#include "hd61700/notation.h"
#include "hd61700/operand_kind.h"
#include "hd61700/selection.h"

namespace hdas {
namespace {

// Both ends are inclusive. Columns compares them with the low six bits of an opcode, Irregular
// with the whole opcode.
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

// One byte of the row's code as constants and fields, from its layout: "60+r1", "lo",
// "r2+(c-1)*20", "j".
std::string pattern_byte(const InsnTemplate& row, std::uint8_t b, bool word_mode) {
  const Layout& layout = *layout_of(row);
  // The row's fixed bits belong to the second byte alone, as in encode_row; the other bytes after
  // the opcode start from zero.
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
        // The jump byte stands alone, without constant or other terms, because the encoder assigns
        // it instead of ORing it into the byte.
        if (here) return "j";
        break;
      case Place::Register:
        if (here) terms.push_back(reg);
        break;
      case Place::Byte:
        // The same place serves a register number and a plain 8-bit value, so the operand's kind
        // decides between "r2" and "n".
        if (here) terms.push_back(register_operand(row, k) ? reg : "n");
        break;
      case Place::Imm5:
        if (here) terms.push_back("i");
        break;
      case Place::Count:
        // The 20 is hexadecimal like the constants: a count of 3 adds 40h, which the encoder
        // writes as (3-1)*32.
        if (here) terms.push_back("(c-1)*20");
        break;
      case Place::Word:
        if (here) terms.push_back("lo");
        // The high byte is looked up on its own, outside `here`, because word mode can part it
        // from the low byte: "37 lo hi" becomes "37 lo 00 hi".
        if (position(layout, static_cast<std::uint8_t>(f.at + 1), word_mode) == b) {
          terms.push_back("hi");
        }
        break;
    }
  }
  // A byte that no field reaches shows its constant, which gives "00" for padding.
  if (terms.empty()) return hex_text(constant, 2);
  // A zero constant is dropped before a field, so the third byte of "02 60+r1 r2" reads "r2" and
  // not "00+r2".
  std::string out = constant == 0 ? "" : hex_text(constant, 2) + "+";
  for (std::size_t i = 0; i < terms.size(); ++i) out += (i > 0 ? "+" : "") + terms[i];
  return out;
}

std::string code_pattern(const InsnTemplate& row, bool word_mode) {
  // Word mode rounds an odd length up to whole words, so a row of 3 bytes is described with 4.
  const std::size_t length = row.length + (word_mode && row.length % 2 != 0 ? 1 : 0);
  std::string out = hex_text(row.opcode, 2);
  for (std::size_t b = 1; b < length; ++b) {
    out += ' ' + pattern_byte(row, static_cast<std::uint8_t>(b), word_mode);
  }
  return out;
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
  // The corners are tried first because the columns would claim them too: 58h has the low six bits
  // 18h, which is the column of shifts and rotates, yet it belongs to the block transfers.
  for (const Region& r : Irregular) {
    if (row.opcode >= r.first && row.opcode <= r.last) return r.family;
  }
  const auto column = static_cast<std::uint8_t>(row.opcode & 0x3F);
  for (const Region& r : Columns) {
    if (column >= r.first && column <= r.last) return r.family;
  }
  // The columns cover 00h to 3Fh without a gap, so the loop finds a family for every opcode; a
  // change to the table must keep it so.
  return Family::System;
}

std::string row_code(std::size_t row) {
  return code_pattern(TemplateTable[row], false);
}

std::string row_word_code(std::size_t row) {
  std::string plain = row_code(row);
  // Adding the padding byte to the plain pattern first makes a row that word mode merely pads
  // compare equal, and so return an empty text.
  if (TemplateTable[row].length % 2 != 0) plain += " 00";
  std::string word = code_pattern(TemplateTable[row], true);
  return word == plain ? "" : word;
}

bool is_relative_jump(const InsnTemplate& row) {
  return address_operand(row, false).relative;
}

// Looks at the first two operands in order and names the first that stands for a fixed register;
// 31, 30 and 0 are the register numbers behind SX, SY and SZ.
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

// Answers by trial: the row's example line is written with plain register numbers and given to the
// selection, and the row counts as picked only if it is the one that comes back. A short form then
// yields to the general row, or to no row at all.
bool picked_at_level0(std::size_t row) {
  const InsnTemplate& r = TemplateTable[row];
  const OperandValues values = example_values(r);
  std::vector<std::string> texts = operand_texts(r, Dialect::AI, &values, false).texts;
  // The short forms' registers written as numbers.
  for (std::size_t k = 0; k < texts.size(); ++k) {
    for (const auto& [name, number] : {std::pair{"$SX", "$31"}, {"$SY", "$30"}, {"$SZ", "$0"}}) {
      // Each name is three characters long, which the replacement relies on, while the number may
      // be shorter: "(IX+$SZ)" becomes "(IX+$0)".
      if (const std::size_t at = texts[k].find(name); at != std::string::npos) {
        texts[k].replace(at, 3, number);
      }
    }
  }
  const std::optional<SelectedInstruction> s =
      select_line(r.name_view(), texts, false, Dialect::AI, false);
  // An empty selection must be tested before its row is read; it counts as not picked.
  return s && s->row == row;
}

}  // namespace hdas
