// One source line through the splitter, the evaluator and the listing writer.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "output/listing.h"
#include "source/field_splitter.h"
#include "source/statement.h"
#include "symbols/expression.h"

// Runs the steps one after another on a single statement and ignores their results, so only a
// crash or a sanitizer report counts as a failure. Splitting comes first because the operand loop
// reads the fields it fills, even when the split returned an error.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // With no NUL, find gives npos and substr keeps the whole input before the cut at 255.
  const std::string_view line = input.substr(0, input.find('\0')).substr(0, 255);
  if (line.empty()) return 0;

  hdas::Statement statement;
  statement.clear(0x7000);
  hdas::split_fields(line, statement.fields);

  hdas::SymbolTable symbols;
  symbols.define_symbol("LOOP", 0x7000, hdas::SymbolKind::Address);
  symbols.define_symbol("N", 5, hdas::SymbolKind::Value);
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 1; k <= statement.fields.operand_count; ++k) {
      hdas::ExprContext context{symbols, pass, k == 1};
      hdas::ExprKind kind;
      std::uint16_t value;
      hdas::eval_expr(statement.fields.operand_text[k], context, kind, value);
    }
  }
  statement.byte_count = size % 300;
  statement.kind = static_cast<std::uint16_t>(size % 16);
  hdas::format_listing_line(static_cast<int>(size), statement, size % 2 == 0, true);
  return 0;
}
