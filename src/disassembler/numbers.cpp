/*
 * Turns a decimal or prefixed hexadecimal number into a value digit by digit, giving nothing at
 * the first character or size that does not fit; parse_address is parse_number with the limit
 * FFFFh.
 */
#include "disassembler/numbers.h"

namespace hdas::dis {

std::optional<std::uint16_t> parse_address(std::string_view text) {
  const std::optional<std::uint64_t> value = parse_number(text, 0xFFFF);
  if (!value) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

std::optional<std::uint64_t> parse_number(std::string_view text, std::uint64_t limit) {
  unsigned base = 10;
  if (text.size() > 2 && ((text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ||
                          (text[0] == '&' && (text[1] == 'h' || text[1] == 'H')))) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    const auto d = static_cast<std::uint64_t>(digit);
    // Tested before multiplying, so that the next step can neither pass the limit nor wrap: for
    // "65536" under 65535, 6553 > (65535 - 6) / 10 = 6552 ends it.
    if (d > limit || value > (limit - d) / base) return std::nullopt;
    value = value * base + d;
  }
  return value;
}

}  // namespace hdas::dis
