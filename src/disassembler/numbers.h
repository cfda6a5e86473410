#pragma once

// Numbers as the disassembler reads them on its command line and writes them in the
// source.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hdas::dis {

// "1F00" with `digits` capital hexadecimal digits (at least).
std::string hex_digits(std::uint32_t value, int digits);
// "&H1F00": a number of the source language.
std::string hex_number(std::uint32_t value, int digits);

// An address of the command line: decimal ("7936"), or hexadecimal as "0x1F00" or
// "&H1F00" (either case of x and h and of the digits); nothing for any other text or a
// value above FFFFh.
std::optional<std::uint16_t> parse_address(std::string_view text);
// A number of the command line in the same notation, up to `limit`.
std::optional<std::uint64_t> parse_number(std::string_view text, std::uint64_t limit);

}  // namespace hdas::dis
