// The expression evaluator and the number reader on arbitrary text, in both passes, with
// symbols of both kinds defined.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "symbols/expression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  hdas::SymbolTable symbols;
  symbols.define_symbol("LOOP", 0x7000, hdas::SymbolKind::Address);
  symbols.define_symbol("N", 5, hdas::SymbolKind::Value);
  symbols.define_symbol("H0F", 0xFFFF, hdas::SymbolKind::Value);
  for (const hdas::Pass pass : {hdas::Pass::First, hdas::Pass::Second}) {
    for (const bool in_org : {false, true}) {
      hdas::ExprContext context{symbols, pass, in_org};
      hdas::ExprKind kind = hdas::ExprKind::Defined;
      std::uint16_t value = 0;
      hdas::eval_expr(text, context, kind, value);
    }
  }
  std::uint16_t value = 0;
  hdas::parse_number(text, value);
  return 0;
}
