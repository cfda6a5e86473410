/*
 * Turns a template row into the operand text a user reads, either placeholder letters or real
 * values, and joins that text into a line. operand_texts walks the operands in order, operand_text
 * words each one by its kind, and the join functions set the commas. A null values pointer selects
 * the placeholders throughout. example_values supplies numbers that can be passed back in as those
 * values.
 */
#include "hd61700/notation.h"

#include "common/format.h"
#include "hd61700/layouts.h"
#include "hd61700/operand_kind.h"

namespace hdas {
namespace {

// A main register as written: its number (`plain`), or the name of the register that a
// short form reaches through SX, SY or SZ.
std::string main_register(std::uint16_t cls, Dialect dialect, std::string_view plain) {
  const bool eu = dialect == Dialect::EU;
  // The 0 case is $0 reached through SZ; a class that singles out no register gives -1 and falls
  // to the default, which keeps the text passed in.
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
  // The loop runs on after a match so that a later EU row can replace the name found first. In the
  // other dialects it ends before those rows, and the first name stays.
  for (std::size_t i = 0; i < rows; ++i) {
    if (SpecialRegisterTable[i].code != code) continue;
    if (name.empty() || i >= SpecialRegisterRowsAllDialects) name = SpecialRegisterTable[i].name;
  }
  return std::string(name);
}

// How operand k of the row is written: its notation ("$r", "(IX+n)"), or with values the
// text of a line.
std::string operand_text(const InsnTemplate& row, std::size_t k, Dialect dialect,
                         const OperandValues* values) {
  const std::uint16_t cls = row.operands[k];
  // Without values v is a harmless 0, since each use below tests the pointer before showing it.
  const unsigned v = values ? (*values)[k] : 0;
  const std::string reg = values ? "$" + std::to_string(v) : "$r";
  // The table holds three spellings for each base, so a step of 3 lands on the first one: IZ+ has
  // mode 4, base 2 and entry 6. The name includes the opening parenthesis, so callers add only the
  // closing one.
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

// Operands fill the row from the front, so the first zero class ends the list; a full row stops at
// 4.
std::size_t operand_count(const InsnTemplate& row) {
  std::size_t n = 0;
  while (n < 4 && row.operands[n] != 0) ++n;
  return n;
}

}  // namespace

std::optional<std::size_t> count_position(const InsnTemplate& row) {
  for (std::size_t k = 1; k < 4; ++k) {
    if (row.operands[k] == operand_class::Count) return k;
  }
  return std::nullopt;
}

OperandTexts operand_texts(const InsnTemplate& row, Dialect dialect, const OperandValues* values,
                           bool count_in_parentheses) {
  OperandTexts out;
  const std::optional<std::size_t> count = count_position(row);
  for (std::size_t k = 0; k < operand_count(row); ++k) {
    std::string text = operand_text(row, k, dialect, values);
    // An empty count never equals k, so a row without a byte count passes through unchanged even
    // when parentheses are asked for.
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
    // With attached at 2, the texts $1, $2 and (4) become $1,$2(4): a comma before the second
    // text, none before the third.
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

std::string row_operands(std::size_t row, Dialect dialect) {
  return join_operands(operand_texts(TemplateTable[row], dialect, nullptr, false));
}

OperandValues example_values(const InsnTemplate& row) {
  OperandValues values{};
  for (std::size_t k = 0; k < 4; ++k) {
    std::uint16_t& value = values[k];
    switch (operand_kind(row, k)) {
      case OperandKind::Register:
      case OperandKind::Indirect:
      case OperandKind::IndexRegister: {
        const int specific = specific_number(row.operands[k]);
        // The test must accept 0, because SZ singles out $0. Other registers take their position
        // plus one, so operand 1 gets $2 even when operand 0 is $SX with 31.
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
        // These stay at the initial 0; their text comes from the row's code, not from a value.
        break;
    }
  }
  return values;
}

}  // namespace hdas
