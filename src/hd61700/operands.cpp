/*
 * Finds the class and value of one written operand by trying its possible forms in a fixed order:
 * marked jump target, special register or condition, main register, parenthesised form, EU byte
 * count, and last a plain expression. IllegalOperand from a step means the text is not that form
 * and the next is tried; another error from the register and parenthesised steps ends the search.
 * classify_operand builds its answer in a local result and copies it out only on success.
 */
#include "hd61700/operands.h"

#include <span>

#include "common/upper_case.h"
#include "hd61700/operand_class.h"
#include "hd61700/templates.h"

namespace hdas {
namespace {

bool names_one_of(std::span<const std::string_view> upper_names, std::string_view mnemonic) {
  for (std::string_view name : upper_names) {
    if (equals_upper(mnemonic, name)) return true;
  }
  return false;
}

// No operand longer than this is taken for a register or condition name.
constexpr std::size_t MaxNamedOperand = 6;

Error look_up_name(std::span<const NamedCode> table, std::string_view text, std::uint16_t& code) {
  // An empty or overlong text is reported as not a name, so the caller can go on to the next form.
  if (text.empty() || text.size() > MaxNamedOperand) return IllegalOperand;
  for (const NamedCode& row : table) {
    if (equals_upper(text, row.name)) {
      code = row.code;
      return Ok;
    }
  }
  return IllegalOperand;
}

Error evaluate(std::string_view text, ExprContext& expr, ClassifiedOperand& out) {
  ExprKind kind;
  std::uint16_t value = 0;
  if (const Error e = eval_expr(text, expr, kind, value); e != Ok) return e;
  // The expression kind serves directly as the operand class, so its numbers must agree with
  // ExprDefined and ExprUndefined. The specific and jr_sign fields are left as they were, which
  // lets classify_operand set the sign beforehand.
  out.operand_class = static_cast<std::uint16_t>(kind);
  out.value = value;
  return Ok;
}

}  // namespace

Error classify_special_register(std::string_view mnemonic, std::string_view text, Dialect dialect,
                                std::uint16_t& code) {
  const bool eu = dialect == Dialect::EU;
  // The mnemonic is tested first, so that a register name after any other mnemonic is still free
  // to be read as another form.
  if (!names_one_of(eu ? SpecialRegisterMnemonicsEu : SpecialRegisterMnemonicsAiKc, mnemonic)) {
    return IllegalOperand;
  }
  const std::span<const NamedCode> rows(SpecialRegisterTable);
  // Outside the EU dialect the span is cut before the rows that only EU knows.
  return look_up_name(eu ? rows : rows.first(SpecialRegisterRowsAllDialects), text, code);
}

Error classify_condition(std::string_view mnemonic, std::string_view text, std::uint16_t& code) {
  if (!names_one_of(BranchMnemonics, mnemonic)) return IllegalOperand;
  return look_up_name(ConditionTable, text, code);
}

Error classify_register(std::string_view text, Dialect dialect, std::uint16_t specific_index,
                        ExprContext& expr, RegisterOperand& out) {
  // The marker cannot be 0, because SZ stands for register 0.
  std::uint16_t named = 0xFFFF;  // the register that SX, SY or SZ stands for
  if (dialect == Dialect::EU && text.starts_with('#')) {
    if (equals_upper(text, "#0")) {
      named = 31;
    } else if (equals_upper(text, "#1")) {
      named = 30;
    } else if (equals_upper(text, "#2")) {
      named = 0;
    } else {
      // In the EU dialect a leading # can only mean a register, so this error is final and no
      // other form is tried.
      return IllegalRegisterNumber;
    }
  } else if (!text.starts_with('$')) {
    return IllegalOperand;
  } else if (text.size() < 6) {
    // The longest named form, $(SX), has five characters; longer texts go straight to the
    // expression below.
    const std::string_view name = text.substr(1);
    if (equals_upper(name, "SX") || equals_upper(name, "(SX)")) {
      named = 31;
    } else if (equals_upper(name, "SY") || equals_upper(name, "(SY)")) {
      named = 30;
    } else if (equals_upper(name, "SZ") || equals_upper(name, "(SZ)")) {
      named = 0;
    }
  }
  if (named != 0xFFFF) {
    // One statement may single out only one of SX, SY and SZ.
    if (specific_index != 0) return IllegalRegisterNumber;
    out = {named, 1};
    return Ok;
  }

  ExprKind kind;
  std::uint16_t value = 0;
  if (const Error e = eval_expr(text.substr(1), expr, kind, value); e != Ok) return e;
  if (kind == ExprKind::Undefined) return UndefinedLabel;  // pass 1 too: sizes depend on it
  if (value > 31) return IllegalRegisterNumber;
  // A number counts as not specific even when it is 31, 30 or 0. register_kind may still give $31
  // the short-form class, and a later operand remains free to name SX, SY or SZ.
  out = {value, 0};
  return Ok;
}

Error classify_parenthesised(std::string_view text, Dialect dialect, std::uint16_t specific_index,
                             ExprContext& expr, ClassifiedOperand& out) {
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') return IllegalOperand;
  RegisterOperand reg;
  Error e = classify_register(text.substr(1, text.size() - 2), dialect, specific_index, expr, reg);
  if (e == Ok) {
    // Taking Reg off drops the top bit, which indirect classes do not carry: ($31) gives 0x0100 +
    // 0x00B0 - 0x0080 = 0x0130, which is IndSX.
    out.operand_class = static_cast<std::uint16_t>(
        operand_class::Ind + register_kind(reg.number, specific_index != 0) - operand_class::Reg);
    out.value = reg.number;
    out.specific = reg.specific;
    return Ok;
  }
  if (e != IllegalOperand) return e;

  // Index prefixes are taken exactly as written, in the twelve spellings of the table.
  constexpr std::size_t PrefixLength = 4;
  // This also keeps the displacement length, size minus 5, from going below zero.
  if (text.size() <= PrefixLength) return IllegalOperand;
  const NamedCode* base = nullptr;
  for (const NamedCode& row : IndexBaseTable) {
    if (text.substr(0, PrefixLength) == row.name) {
      base = &row;
      break;
    }
  }
  if (base == nullptr) return IllegalOperand;
  const std::string_view displacement = text.substr(PrefixLength, text.size() - PrefixLength - 1);

  e = classify_register(displacement, dialect, specific_index, expr, reg);
  if (e == Ok) {
    // The register part fills the low byte beneath the base's mode, so (IX+$31) becomes 0x02B0, or
    // 0x0280 once an earlier operand has named SX, SY or SZ.
    out.operand_class =
        static_cast<std::uint16_t>(base->code + register_kind(reg.number, specific_index != 0));
    out.value = reg.number;
    out.specific = reg.specific;
    return Ok;
  }
  if (e != IllegalOperand) return e;

  ExprKind kind;
  std::uint16_t value = 0;
  if (e = eval_expr(displacement, expr, kind, value); e != Ok) return e;
  // A displacement has to fit in one byte: 255 passes and 256 is refused.
  if (value > 255) return OperandRangeOver;
  // The kind lands in the low four bits, where has_undefined_value looks for it in index classes
  // too.
  out.operand_class = static_cast<std::uint16_t>(base->code + static_cast<std::uint16_t>(kind));
  out.value = value;
  out.specific = 0;
  return Ok;
}

Error classify_operand(const OperandRequest& request, ExprContext& expr, ClassifiedOperand& out) {
  std::string_view text = request.text;
  if (text.empty()) return OperandNotEntry;
  ClassifiedOperand result;

  // A relative-jump operand may be marked "JR target" or "J.target"; the target keeps the
  // case it is written in.
  if (starts_with_upper(text, "JR ")) {
    // A marked target skips the name and register tests below, so a label spelled like a condition
    // can still be reached.
    if (const Error e = evaluate(text.substr(3), expr, result); e != Ok) return e;
    out = result;
    return Ok;
  }
  if (starts_with_upper(text, "J.")) {
    if (const Error e = evaluate(text.substr(2), expr, result); e != Ok) return e;
    out = result;
    return Ok;
  }

  // Names win over labels here: after JR, a first operand Z is the condition. When neither lookup
  // fits, their errors are dropped and the text is tried as a register.
  if (request.number == 1) {
    std::uint16_t code = 0;
    if (classify_special_register(request.mnemonic, text, request.dialect, code) == Ok ||
        classify_condition(request.mnemonic, text, code) == Ok) {
      result.operand_class = code;
      out = result;
      return Ok;
    }
  }

  RegisterOperand reg;
  Error e = classify_register(text, request.dialect, request.specific_index, expr, reg);
  if (e == Ok) {
    result.operand_class = register_kind(reg.number, request.specific_index != 0);
    result.value = reg.number;
    result.specific = reg.specific;
    out = result;
    return Ok;
  }
  if (e != IllegalOperand) return e;

  e = classify_parenthesised(text, request.dialect, request.specific_index, expr, result);
  if (e == Ok) {
    out = result;
    return Ok;
  }
  if (e != IllegalOperand) return e;

  // An explicit offset: "JR -5" jumps five bytes back from wherever it stands.
  if (equals_upper(request.mnemonic, "JR") && (text.front() == '+' || text.front() == '-')) {
    // The sign is kept apart and only the rest is evaluated, so -5 gives value 5 with jr_sign 2.
    // The operand number is not tested, so an offset after a condition works as well.
    result.jr_sign = text.front() == '+' ? 1 : 2;
    text.remove_prefix(1);
  }

  // The EU byte count of a multi-byte operation: L2 .. L8.
  if (request.dialect == Dialect::EU && (request.number == 2 || request.number == 3) &&
      text.size() == 2 && upper_char(text[0]) == 'L' && text[1] >= '2' && text[1] <= '8') {
    // The count is stored as a defined expression; under MaskExact, 0x000D and the table's Count
    // both reduce to 0x0008. L1 and L9 fall outside the range and are evaluated as ordinary
    // expressions.
    result.operand_class = operand_class::ExprDefined;
    result.value = static_cast<std::uint16_t>(text[1] - '0');
    out = result;
    return Ok;
  }

  // Nothing is left to try after this, so whatever error the expression gives is the operand's
  // error.
  if (e = evaluate(text, expr, result); e != Ok) return e;
  out = result;
  return Ok;
}

}  // namespace hdas
