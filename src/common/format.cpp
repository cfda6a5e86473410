/*
 * Appends formatted text and numbers to a caller's string. The decimal and hexadecimal writers
 * fill a local buffer backwards from its end, lowest digit first, and then append the finished
 * part; the other hexadecimal functions build on append_hex.
 */
#include "common/format.h"

#include <cstdarg>
#include <cstdio>

namespace hdas {

void append_format(std::string& out, const char* format, ...) {
  char buffer[256];
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  // The first vsnprintf uses up `args`, so formatting a second time needs its own copy.
  va_copy(again, args);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // 255 characters still fit beside the NUL; 256 take the second path. A negative length, an
  // error, appends nothing.
  if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer) {
    out.append(buffer, static_cast<std::size_t>(length));
  } else if (length > 0) {
    const std::size_t old_size = out.size();
    // One byte more for the NUL that vsnprintf writes; the last resize drops it.
    out.resize(old_size + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(out.data() + old_size, static_cast<std::size_t>(length) + 1, format, again);
    out.resize(old_size + static_cast<std::size_t>(length));
  }
  va_end(again);
}

void append_decimal(std::string& out, long long value, int width) {
  char digits[24];
  char* const end = digits + sizeof digits;
  char* p = end;
  if (value >= 0 && value <= 0xFFFFFFFF) {
    // The common case in 32 bits, which divides faster.
    auto small = static_cast<std::uint32_t>(value);
    // The test comes last so that 0 still gives one digit.
    do {
      *--p = static_cast<char>('0' + small % 10);
      small /= 10;
    } while (small != 0);
  } else {
    // Through the unsigned magnitude, so that the most negative value is no overflow.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    do {
      *--p = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
  }
  // The sign counts in the width: -5 in width 4 has 2 used, so two zeros follow the sign: "-005".
  const long long used = (end - p) + (value < 0 ? 1 : 0);
  if (value < 0) out += '-';
  if (used < width) out.append(static_cast<std::size_t>(width - used), '0');
  out.append(p, end);
}

void append_hex(std::string& out, std::uint32_t value, int digits) {
  // A 32-bit value needs at most 8 digits; zero padding stops at 16, whatever `digits` asks.
  char text[16];
  char* const end = text + sizeof text;
  char* p = end;
  do {
    *--p = HexDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  while (end - p < digits && p > text) *--p = '0';
  out.append(p, end);
}

std::string hex_text(std::uint32_t value, int digits) {
  std::string out;
  append_hex(out, value, digits);
  return out;
}

std::string hex_number(std::uint32_t value, int digits) {
  std::string out = "&H";
  append_hex(out, value, digits);
  return out;
}

std::string spaced_hex(std::span<const std::uint8_t> bytes) {
  std::string out;
  for (const std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    append_hex(out, b, 2);
  }
  return out;
}

}  // namespace hdas
