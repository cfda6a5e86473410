// Every row of the template table, reached from a source line of its own: the line is
// built from the row's name and operand classes and goes through statement processing in
// both passes, so no row may be shadowed by an earlier one of the same name.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "hd61700/dialect.h"
#include "hd61700/operand_class.h"
#include "hd61700/templates.h"
#include "source/statement.h"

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

std::string main_register(std::uint8_t low, const Spelling& s) {
  if (s.eu && s.named && low != 0x80) return low == 0xB0 ? "#0" : low == 0xA0 ? "#1" : "#2";
  switch (low) {
    case 0x90:
      return s.named ? (s.lower_case ? "$sz" : "$SZ") : "$0";
    case 0xA0:
      return s.named ? (s.lower_case ? "$sy" : "$SY") : "$30";
    case 0xB0:
      return s.named ? (s.lower_case ? "$sx" : "$SX") : "$31";
    default:
      return "$5";
  }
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

std::string index_prefix(std::uint8_t mode, const Spelling& s) {
  // The upper-case spelling, or one of the other two of the table.
  const NamedCode* first = IndexBaseTable + (mode - 2) * 3;
  return std::string(first[s.named ? (s.lower_case ? 2 : 1) : 0].name);
}

std::string operand_text(std::string_view mnemonic, std::uint16_t cls, const Spelling& s) {
  const auto mode = static_cast<std::uint8_t>(cls >> 8);
  const auto low = static_cast<std::uint8_t>(cls & 0xFF);
  if (mode >= 0x06) return code_name(mnemonic, cls, s);
  if (mode == 0x01) return "(" + main_register(static_cast<std::uint8_t>(low + 0x80), s) + ")";
  if (mode >= 0x02) {
    return index_prefix(mode, s) + (low >= 0x80 ? main_register(low, s) : "10") + ")";
  }
  if (low >= 0x80) return main_register(low, s);
  switch (cls) {
    case Count:
      return s.eu ? (s.lower_case ? "l4" : "L4") : "4";
    case Imm5:
      return "3";
    case Jump:
      return "TARGET";
    case Imm8:
      return "10";
    default:
      return "&H1200";  // Imm16
  }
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
    line += operand_text(row.name_view(), row.operands[k], s);
  }
  return line;
}

// B1 holds the row's second-byte bits in its top three bits, except in the layouts whose
// second byte is a jump byte or an address.
bool second_byte_holds_bits(std::uint8_t encoding) {
  return encoding != 0 && encoding != 18 && encoding != 19 && encoding != 20 && encoding != 22;
}

class InstructionRows : public testing::Test {
 protected:
  // Assembles the dialect, ORG, LEVEL and the line in both passes and checks that the line matched
  // `index` each time and encodes with the row's opcode.
  void expect_reaches(std::size_t index, const std::string& line, int level,
                      Dialect dialect = Dialect::AI) {
    const InsnTemplate& row = TemplateTable[index];
    SCOPED_TRACE("row " + std::to_string(index) + ": " + line);
    SymbolTable symbols;
    PassState pass;
    SourceStack sources;
    const std::string directive = dialect == Dialect::EU   ? " #EU"
                                  : dialect == Dialect::KC ? " #KC"
                                                           : " #AI";
    const std::string text =
        directive + "\n ORG &H100\n LEVEL " + std::to_string(level) + "\n" + line + "\n";
    sources.main.bytes.assign(text.begin(), text.end());
    StatementContext context{symbols, pass, sources, {}};
    Statement statement;
    for (int pass_number = 0; pass_number < 2; ++pass_number) {
      pass = PassState{};
      sources.main.rewind();
      context.current_pass = pass_number;
      for (int prelude = 0; prelude < 3; ++prelude) {
        ASSERT_EQ(process_statement(context, statement), Ok);
      }
      const Error e = process_statement(context, statement);
      ASSERT_EQ(e, Ok) << "pass " << pass_number + 1;
      EXPECT_EQ(statement.template_index, index) << "reached " << statement.template_index;
      EXPECT_EQ(statement.byte_count, row.length);
      EXPECT_EQ(pass.location_counter, 0x100u + row.length);
    }
    ASSERT_EQ(encode_statement(context, statement, false), Ok);
    EXPECT_EQ(statement.bytes[0], row.opcode);
    if (second_byte_holds_bits(row.encoding)) {
      EXPECT_EQ(statement.bytes[1] & 0xE0, row.bits);
    }
  }
};

// $31, $30 and $0 select the short forms under LEVEL 1, the default.
TEST_F(InstructionRows, EveryRowFromNumberedRegistersUnderLevel1) {
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    expect_reaches(i, source_line(TemplateTable[i], {false, false}), 1);
  }
}

// $SX, $SY and $SZ select them under LEVEL 0 as well; every other line is written in
// lower case, with the other spellings of the index prefixes, conditions and special
// registers.
TEST_F(InstructionRows, EveryRowFromNamedRegistersUnderLevel0) {
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    expect_reaches(i, source_line(TemplateTable[i], {true, i % 2 == 0}), 0);
  }
}

// The same with the EU names and #0, #1, #2 for SX, SY, SZ; and in the KC dialect,
// whose names are those of AI.
TEST_F(InstructionRows, EveryRowFromEuNamesUnderLevel0) {
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    expect_reaches(i, source_line(TemplateTable[i], {true, i % 2 == 1, true}), 0, Dialect::EU);
  }
}

TEST_F(InstructionRows, EveryRowInTheKcDialect) {
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    expect_reaches(i, source_line(TemplateTable[i], {false, i % 2 == 1}), 1, Dialect::KC);
  }
}

// Under LEVEL 0 the numbers 31, 30 and 0 are registers like any other: the line of a
// short form reaches the general row of its group.
TEST_F(InstructionRows, NumberedRegistersUnderLevel0TakeTheGeneralForm) {
  struct Case {
    std::string line;
    std::size_t row;
  };
  const Case cases[] = {
      {"TARGET: LD $5,$31", 19},            // 0x02 bits 0x60
      {"TARGET: LD $5,($0),TARGET", 143},   // 0x11 bits 0xE0
      {"TARGET: ST $5,(IZ-$30)", 229},      // 0x21 bits 0xE0
      {"TARGET: ADC (IX+$31),$5", 325},     // 0x38 bits 0x60
      {"TARGET: LDM $5,$0,4", 885},         // 0xC2 bits 0x60
      {"TARGET: LDM $5,(IX-$31),4", 1066},  // 0xE8 bits 0xE0
  };
  for (const Case& c : cases) expect_reaches(c.row, c.line, 0);
}

}  // namespace
}  // namespace hdas
