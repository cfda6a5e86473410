#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace hdas {

// Appends printf-style formatted text to `out`.
void append_format(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The fast forms of the conversions that the listing uses per line; each writes exactly
// what the printf conversion named beside it writes.

// "%0<width>d" (a negative value keeps its sign inside the width, as printf does).
void append_decimal(std::string& out, long long value, int width);

// The bytes as "%02X" each, separated by blanks: "02 61 02".
std::string spaced_hex(std::span<const std::uint8_t> bytes);

// The capital hexadecimal digits, for a writer that places them itself.
inline constexpr char HexDigits[] = "0123456789ABCDEF";

// "%0<digits>X": capital hexadecimal digits, at least `digits` of them.
void append_hex(std::string& out, std::uint32_t value, int digits);
// The same as a string ("1F00").
std::string hex_text(std::uint32_t value, int digits);
// A number of the source language in hexadecimal: "&H" and hex_text ("&H1F00").
std::string hex_number(std::uint32_t value, int digits);

}  // namespace hdas
