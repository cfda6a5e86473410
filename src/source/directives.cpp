/*
 * Carries out the assembler's directives: those that place code, store data, define EQU symbols or
 * switch the listing and dialect. run_directive dispatches on the statement's kind, while an EQU
 * with a label comes in through equ_with_label. The handlers share context.location: ORG has to be
 * seen before DS, DB or DW, and each of these moves the location counter that later addresses
 * depend on. Values come through evaluate, and a handler that needs its value at once refuses an
 * undefined one. An EQU that cannot be settled in the first pass is left to the second through
 * equ_deferred.
 */
#include "source/directives.h"

#include "source/incbin.h"
#include "source/include.h"
#include "symbols/expression.h"

namespace hdas {
namespace {

struct Evaluated {
  ExprKind kind = ExprKind::Defined;
  std::uint16_t value = 0;
  std::uint8_t address_flag = 0;  // the expression used an Address symbol
};

Error evaluate(StatementContext& context, const Statement& statement, std::string_view text,
               Evaluated& out) {
  ExprContext expr{context.symbols, context.pass, statement.kind == KindOrg};
  // An undefined name can come back as Ok with out.kind set to Undefined, so a caller that needs
  // the value has to test the kind as well as the error.
  const Error e = eval_expr(text, expr, out.kind, out.value);
  out.address_flag = expr.address_flag;
  return e;
}

// Operand field k, from 0; empty when there is none.
std::string_view operand(const Statement& statement, int k) {
  return k < statement.fields.operand_count ? statement.fields.operand_text[k] : std::string_view{};
}

// Operand fields after the first must begin with the "," that separates them.
Error data_operand(const Statement& statement, int k, std::string_view& text) {
  text = operand(statement, k);
  if (k == 0) return Ok;
  // For DB 1,2 the fields are "1" and ",2"; the comma is checked and cut off here, so the
  // evaluator sees only "2".
  if (text.front() != ',') return IllegalComma;
  text.remove_prefix(1);
  return Ok;
}

// DB and DW: the location counter grows by the bytes stored, also when an error ended
// the directive (the run stops then anyway).
Error advance_by_data(StatementContext& context, const Statement& statement, Error e) {
  // Room is measured before the counter grows, and an overflow returns with the counter unmoved.
  if (e == Ok && !context.location.fits(statement.byte_count)) return AssembleAddressOverFlow;
  context.location.location_counter += statement.byte_count;
  return e;
}

Error store_byte(Statement& statement, std::uint8_t byte) {
  // A line of at most 255 characters cannot fill the area; the test keeps it so.
  if (statement.byte_count >= statement.bytes.size()) return OperandTooLong;
  statement.bytes[statement.byte_count++] = byte;
  return Ok;
}

bool is_quote(char c) {
  return c == '"' || c == '\'';
}

Error org(StatementContext& context, Statement& statement) {
  if (statement.fields.operand_count != 1) return IllegalOperand;
  Evaluated v;
  if (const Error e = evaluate(context, statement, operand(statement, 0), v); e != Ok) return e;
  if (v.kind == ExprKind::Undefined) return UndefinedLabel;
  Location& location = context.location;
  // ORG can only move forward or stay where it is; going back would place code over addresses
  // already used.
  if (v.value < location.location_counter) return OperandRangeOver;
  if (!location.org_seen) {
    // The first ORG fixes where the image starts and takes up no bytes.
    location.start_address = v.value;
    location.org_seen = true;
  } else {
    // A later ORG counts the gap as its own bytes: from 7010h, ORG 7020h gives a byte_count of
    // 10h. This keeps the image continuous from its start address.
    statement.byte_count = v.value - location.location_counter;
  }
  statement.address = v.value;
  location.location_counter = v.value;
  return Ok;
}

Error start(StatementContext& context, Statement& statement) {
  Location& location = context.location;
  if (statement.fields.operand_count >= 2) return IllegalOperand;
  // This test comes before the one for a missing operand, so a second START without an operand is
  // reported as already defined.
  if (location.start_given) return StartAlreadyDefined;
  if (statement.fields.operand_count == 0) return IllegalOperand;
  Evaluated v;
  if (const Error e = evaluate(context, statement, operand(statement, 0), v); e != Ok) return e;
  // An undefined value is no error here. start_given stays false, so the directive can still set
  // the address when it is met again.
  if (v.kind == ExprKind::Defined) {
    location.execute_address = v.value;
    location.start_given = true;
  }
  return Ok;
}

Error ds(StatementContext& context, Statement& statement) {
  Location& location = context.location;
  if (!location.org_seen) return OrgNotEntry;
  if (statement.fields.operand_count >= 2) return IllegalOperand;
  Evaluated v;
  // Whatever the evaluator reports, DS answers with IllegalOperand.
  if (evaluate(context, statement, operand(statement, 0), v) != Ok) return IllegalOperand;
  // The size has to be known when the line is met, because it shifts the address of everything
  // after it.
  if (v.kind == ExprKind::Undefined) return UndefinedLabel;
  // Only the count is set; no bytes are stored in the statement for the reserved space.
  statement.byte_count = v.value;
  if (!location.fits(v.value)) return AssembleAddressOverFlow;
  location.location_counter += v.value;
  return Ok;
}

Error db_operand(StatementContext& context, Statement& statement, std::string_view text) {
  if (!text.empty() && is_quote(text.front()) && text.back() == text.front()) {
    // Under 3 characters there is nothing between the quotes. The test also catches a lone quote,
    // which is its own first and last character and would make size() - 2 below wrap around.
    if (text.size() < 3) return IllegalOperand;
    // Every byte between the quotes as it stands: no escapes, a doubled quote stays two.
    for (const char c : text.substr(1, text.size() - 2)) {
      if (const Error e = store_byte(statement, static_cast<std::uint8_t>(c)); e != Ok) return e;
    }
    return Ok;
  }
  Evaluated v;
  if (const Error e = evaluate(context, statement, text, v); e != Ok) return e;
  // The largest value accepted is 255. A negative result held in 16 bits, such as FFFFh for -1, is
  // refused as well.
  if (v.value >= 256) return OperandRangeOver;
  return store_byte(statement, static_cast<std::uint8_t>(v.value));
}

Error db(StatementContext& context, Statement& statement) {
  if (!context.location.org_seen) return OrgNotEntry;
  if (statement.fields.operand_count == 0) return IllegalOperand;
  Error e = Ok;
  // The loop ends at the first error. Bytes stored by the operands before it remain in byte_count,
  // which advance_by_data still adds.
  for (int k = 0; e == Ok && k < statement.fields.operand_count; ++k) {
    std::string_view text;
    e = data_operand(statement, k, text);
    if (e == Ok) e = db_operand(context, statement, text);
  }
  return advance_by_data(context, statement, e);
}

Error dw(StatementContext& context, Statement& statement) {
  if (!context.location.org_seen) return OrgNotEntry;
  if (statement.fields.operand_count == 0) return IllegalOperand;
  Error e = Ok;
  for (int k = 0; e == Ok && k < statement.fields.operand_count; ++k) {
    std::string_view text;
    Evaluated v;
    e = data_operand(statement, k, text);
    // v.kind is not tested: a name not yet defined still takes its two bytes, so the labels after
    // it get their proper addresses in the first pass.
    if (e == Ok) e = evaluate(context, statement, text, v);
    // The low byte goes first: 1234h is stored as 34h, 12h.
    if (e == Ok) e = store_byte(statement, static_cast<std::uint8_t>(v.value & 0xFF));
    if (e == Ok) e = store_byte(statement, static_cast<std::uint8_t>(v.value >> 8));
    // The mark is made by operand number, not by byte offset: the third word is marked as 2,
    // though its bytes start at offset 4.
    if (e == Ok && v.address_flag != 0) statement.mark_address_value(static_cast<std::size_t>(k));
  }
  return advance_by_data(context, statement, e);
}

Error level(StatementContext& context, Statement& statement) {
  if (statement.fields.operand_count >= 2) return IllegalOperand;
  Evaluated v;
  if (const Error e = evaluate(context, statement, operand(statement, 0), v); e != Ok) return e;
  if (v.kind == ExprKind::Undefined) return UndefinedLabel;
  // Any value but 0 turns the flag on.
  context.location.level_flag = v.value != 0;
  return Ok;
}

// The listing and dialect switches take no operand; their effect holds even when one is
// given (the run stops on the error anyway).
Error switch_directive(StatementContext& context, Statement& statement) {
  Location& location = context.location;
  switch (statement.kind) {
    case KindList:
      context.listing.nolist_active = false;
      break;
    case KindNolist:
      context.listing.nolist_active = true;
      break;
    case KindEject:
      ++context.listing.eject_count;
      break;
    case KindAi:
      location.current_dialect = Dialect::AI;
      break;
    case KindKc:
      location.current_dialect = Dialect::KC;
      break;
    // run_directive sends every kind it does not name to this function, so a new kind without a
    // case in either switch would end up selecting the EU dialect.
    default:
      location.current_dialect = Dialect::EU;
      break;
  }
  return statement.fields.operand_count >= 1 ? IllegalOperand : Ok;
}

Error equ_pass1(StatementContext& context, Statement& statement) {
  const std::string_view label = statement.fields.label_text;
  if (statement.fields.operand_count != 1) return IllegalOperand;
  Evaluated v;
  if (const Error e = evaluate(context, statement, operand(statement, 0), v); e != Ok) return e;
  // The expression names something defined further down. The label stays undefined for now, and
  // equ_deferred makes the second pass come back to it.
  if (v.kind == ExprKind::Undefined) {
    context.equ_deferred = true;  // defined in pass 2
    return Ok;
  }
  // Command-line symbols are handled before the label is defined, since this label may be one of
  // them or may supply the value of one.
  if (!context.set_symbols.empty()) {
    bool is_set_name = false;
    const Error e =
        resolve_set_alias(context.set_symbols, context.symbols, label, v.value, is_set_name);
    if (e != Ok) return e;
    if (is_set_name) {
      context.equ_deferred = true;  // the command-line value stands (if it has one yet)
      return Ok;
    }
  }
  // A value computed from an address makes the label an address too, so the kind carries through a
  // chain of EQUs.
  return context.symbols.define_symbol(label, v.value,
                                       v.address_flag ? SymbolKind::Address : SymbolKind::Value);
}

Error equ_pass2(StatementContext& context, Statement& statement) {
  // Every EQU label of a first pass that deferred none is defined already.
  if (!context.equ_deferred) return Ok;
  const std::string_view label = statement.fields.label_text;
  std::uint16_t existing = 0;
  std::uint8_t unused_flag = 0;
  // One deferred EQU sends every EQU line through here again, so labels that already have a value
  // are left as they are.
  if (context.symbols.find_symbol(label, existing, false, unused_flag) == Ok) return Ok;
  Evaluated v;
  if (const Error e = evaluate(context, statement, operand(statement, 0), v); e != Ok) return e;
  const Error e = context.symbols.define_symbol(
      label, v.value, v.address_flag ? SymbolKind::Address : SymbolKind::Value);
  // A failed definition is reported as LabelTypeMismatch, whatever the symbol table answered.
  return e == Ok ? Ok : LabelTypeMismatch;
}

}  // namespace

Error resolve_set_alias(std::span<const SetSymbol> set_symbols, SymbolTable& symbols,
                        std::string_view name, std::uint16_t value, bool& is_set_name) {
  is_set_name = false;
  // An entry whose value text is the name being defined takes its value: with entry A given as B,
  // the line B EQU 5 defines A as 5. The loop does not stop at a match, because several entries
  // may wait for the same name.
  for (const SetSymbol& entry : set_symbols) {
    if (entry.name == name) is_set_name = true;
    if (entry.value_text == name) {
      const Error e = symbols.define_symbol(entry.name, value, SymbolKind::Value);
      if (e != Ok) return e;
    }
  }
  return Ok;
}

Error equ_with_label(StatementContext& context, Statement& statement) {
  return context.pass == Pass::First ? equ_pass1(context, statement)
                                     : equ_pass2(context, statement);
}

Error run_directive(StatementContext& context, Statement& statement) {
  switch (statement.kind) {
    case KindEqu:
      // A labelled EQU goes to equ_with_label, so one that arrives here has no label. The first
      // pass reports it, and the second lets it through.
      return context.pass == Pass::First ? EquWithoutLabel : Ok;
    case KindOrg:
      return org(context, statement);
    case KindStart:
      return start(context, statement);
    case KindDs:
      return ds(context, statement);
    case KindDb:
      return db(context, statement);
    case KindDw:
      return dw(context, statement);
    case KindLevel:
      return level(context, statement);
    case KindInclude:
      return include_directive(context, statement);
    case KindIncbin:
      return incbin_directive(context, statement);
    default:
      return switch_directive(context, statement);
  }
}

}  // namespace hdas
