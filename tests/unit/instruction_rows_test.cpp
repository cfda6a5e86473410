// Every row of the template table, reached from a source line of its own: the line is
// built from the row's name and operand classes and goes through a whole run, so no row
// may be shadowed by an earlier one of the same name.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/dialect.h"
#include "hd61700/operand_kind.h"
#include "hd61700/templates.h"
#include "run_source.h"

namespace hdas {
namespace {

using namespace operand_class;

// How a line writes its mnemonic and operands.
struct Spelling {
  bool named;       // $SX, $SY, $SZ instead of $31, $30, $0 (and other spellings below)
  bool lower_case;  // mnemonic and register names in lower case
  bool eu = false;  // EU names: #0, #1, #2, CS, the final L, L2..L8 as counts
};

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A main register: $5, or the register that a short form names, as a number or by name.
std::string main_register(std::uint16_t cls, const Spelling& s) {
  const int specific = specific_number(cls);
  if (specific < 0) return "$5";
  if (!s.named) return "$" + std::to_string(specific);
  if (s.eu) return specific == 31 ? "#0" : specific == 30 ? "#1" : "#2";
  const std::string name = specific == 31 ? "$SX" : specific == 30 ? "$SY" : "$SZ";
  return s.lower_case ? lower(name) : name;
}

// A special register or a condition: the first name of the code, or with the named
// spelling the last (NLZ for LNZ; in the EU dialect CS for IB and #0 for SX).
std::string code_name(std::string_view mnemonic, std::uint16_t code, const Spelling& s) {
  const bool branch = std::find(std::begin(BranchMnemonics), std::end(BranchMnemonics), mnemonic) !=
                      std::end(BranchMnemonics);
  const NamedCode* begin = branch ? std::begin(ConditionTable) : std::begin(SpecialRegisterTable);
  const NamedCode* end = branch ? std::end(ConditionTable)
                         : s.eu ? std::end(SpecialRegisterTable)
                                : SpecialRegisterTable + SpecialRegisterRowsAllDialects;
  std::string name;
  for (const NamedCode* row = begin; row != end; ++row) {
    if (row->code == code && (name.empty() || s.named)) name = row->name;
  }
  return s.lower_case ? lower(name) : name;
}

std::string index_prefix(std::uint16_t cls, const Spelling& s) {
  // The upper-case spelling, or one of the other two of the table.
  const NamedCode* first = IndexBaseTable + index_base(cls) * 3;
  return std::string(first[s.named ? (s.lower_case ? 2 : 1) : 0].name);
}

std::string operand_text(const InsnTemplate& row, std::size_t k, const Spelling& s) {
  const std::uint16_t cls = row.operands[k];
  switch (operand_kind(row, k)) {
    case OperandKind::SpecialRegister:
    case OperandKind::Condition:
      return code_name(row.name_view(), cls, s);
    case OperandKind::Indirect:
      return "(" + main_register(cls, s) + ")";
    case OperandKind::IndexRegister:
      return index_prefix(cls, s) + main_register(cls, s) + ")";
    case OperandKind::IndexDisplacement:
      return index_prefix(cls, s) + "10)";
    case OperandKind::Register:
      return main_register(cls, s);
    case OperandKind::Count:
      return s.eu ? (s.lower_case ? "l4" : "L4") : "4";
    case OperandKind::Imm5:
      return "3";
    case OperandKind::Jump:
      return "TARGET";
    case OperandKind::Imm8:
      return "10";
    case OperandKind::Imm16:
    case OperandKind::None:
      break;
  }
  return "&H1200";
}

// The EU name of a row: STL, LDL, PPO, PSR, GSR as OCB, ICB, PCB, PRA, GRA, a final M as
// L, BUPS and BDNS as BUP and BDN with a value, JP with a register as JPW.
std::string eu_name(const InsnTemplate& row) {
  std::string name(row.name_view());
  if (name == "BUPS" || name == "BDNS") return name.substr(0, 3);
  if (name == "JP" && (row.operands[0] == Reg || row.operands[0] == Ind)) return "JPW";
  const std::pair<std::string_view, std::string_view> renamed[] = {
      {"STL", "OCB"}, {"LDL", "ICB"}, {"PPO", "PCB"}, {"PSR", "PRA"}, {"GSR", "GRA"}};
  for (const auto& [ai, eu] : renamed) {
    if (name.starts_with(ai)) name.replace(0, 3, eu);
  }
  if (name.back() == 'M') name.back() = 'L';
  return name;
}

std::string source_line(const InsnTemplate& row, const Spelling& s) {
  const std::string name = s.eu ? eu_name(row) : std::string(row.name_view());
  std::string line = "TARGET: " + (s.lower_case ? lower(name) : name);
  for (std::size_t k = 0; k < 4 && row.operands[k] != 0; ++k) {
    line += k == 0 ? " " : ",";
    line += operand_text(row, k, s);
  }
  return line;
}

// B1 holds the row's second-byte bits in its top three bits, except in the layouts whose
// second byte is a jump byte or an address.
bool second_byte_holds_bits(std::uint8_t encoding) {
  return encoding != 0 && encoding != 18 && encoding != 19 && encoding != 20 && encoding != 22;
}

struct RowLine {
  std::size_t row;
  std::string line;  // its label and jump target written TARGET
};

// Assembles the lines in one run, each with a label of its own for TARGET, under the
// dialect and LEVEL, and checks that each line gave its row: its length, its opcode and
// its bits.
void expect_reaches(const std::vector<RowLine>& lines, int level, Dialect dialect = Dialect::AI) {
  std::string source = dialect == Dialect::EU   ? " #EU\n"
                       : dialect == Dialect::KC ? " #KC\n"
                                                : " #AI\n";
  source += " ORG &H100\n LEVEL " + std::to_string(level) + "\n";
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::string line = lines[n].line;
    const std::string label = "T" + std::to_string(n);
    for (std::size_t at; (at = line.find("TARGET")) != std::string::npos;) {
      line.replace(at, 6, label);
    }
    source += line + "\n";
  }
  Options options;
  options.raw_image = true;
  const testing_support::RunResult run = testing_support::assemble(source, options);
  ASSERT_EQ(run.status, 0) << run.console.substr(run.console.rfind("LINE"));
  const std::string& image = run.files.at("t.bin");
  std::size_t offset = 0;
  for (const RowLine& line : lines) {
    const InsnTemplate& row = TemplateTable[line.row];
    SCOPED_TRACE("row " + std::to_string(line.row) + ": " + line.line);
    // The first line that gave another row (the others after it stand elsewhere then).
    ASSERT_LE(offset + row.length, image.size());
    ASSERT_EQ(static_cast<std::uint8_t>(image[offset]), row.opcode);
    if (second_byte_holds_bits(row.encoding)) {
      ASSERT_EQ(static_cast<std::uint8_t>(image[offset + 1]) & 0xE0, row.bits);
    }
    offset += row.length;
  }
  EXPECT_EQ(offset, image.size()) << "the lengths of the rows";
}

// $31, $30 and $0 select the short forms under LEVEL 1, the default.
TEST(InstructionRows, EveryRowFromNumberedRegistersUnderLevel1) {
  std::vector<RowLine> lines;
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    lines.push_back({i, source_line(TemplateTable[i], {false, false})});
  }
  expect_reaches(lines, 1);
}

// $SX, $SY and $SZ select them under LEVEL 0 as well; every other line is written in
// lower case, with the other spellings of the index prefixes, conditions and special
// registers.
TEST(InstructionRows, EveryRowFromNamedRegistersUnderLevel0) {
  std::vector<RowLine> lines;
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    lines.push_back({i, source_line(TemplateTable[i], {true, i % 2 == 0})});
  }
  expect_reaches(lines, 0);
}

// The same with the EU names and #0, #1, #2 for SX, SY, SZ; and in the KC dialect,
// whose names are those of AI.
TEST(InstructionRows, EveryRowFromEuNamesUnderLevel0) {
  std::vector<RowLine> lines;
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    lines.push_back({i, source_line(TemplateTable[i], {true, i % 2 == 1, true})});
  }
  expect_reaches(lines, 0, Dialect::EU);
}

TEST(InstructionRows, EveryRowInTheKcDialect) {
  std::vector<RowLine> lines;
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    lines.push_back({i, source_line(TemplateTable[i], {false, i % 2 == 1})});
  }
  expect_reaches(lines, 1, Dialect::KC);
}

// Under LEVEL 0 the numbers 31, 30 and 0 are registers like any other: the line of a
// short form reaches the general row of its group.
TEST(InstructionRows, NumberedRegistersUnderLevel0TakeTheGeneralForm) {
  expect_reaches(
      {
          {19, "TARGET: LD $5,$31"},            // 0x02 bits 0x60
          {143, "TARGET: LD $5,($0),TARGET"},   // 0x11 bits 0xE0
          {229, "TARGET: ST $5,(IZ-$30)"},      // 0x21 bits 0xE0
          {325, "TARGET: ADC (IX+$31),$5"},     // 0x38 bits 0x60
          {885, "TARGET: LDM $5,$0,4"},         // 0xC2 bits 0x60
          {1066, "TARGET: LDM $5,(IX-$31),4"},  // 0xE8 bits 0xE0
      },
      0);
}

}  // namespace
}  // namespace hdas
