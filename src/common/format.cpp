#include "common/format.h"

#include <cstdarg>
#include <cstdio>

namespace hdas {

void append_format(std::string& out, const char* format, ...) {
  char buffer[256];
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer) {
    out.append(buffer, static_cast<std::size_t>(length));
  } else if (length > 0) {
    const std::size_t old_size = out.size();
    out.resize(old_size + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(out.data() + old_size, static_cast<std::size_t>(length) + 1, format, again);
    out.resize(old_size + static_cast<std::size_t>(length));
  }
  va_end(again);
}

void append_decimal(std::string& out, long long value, int width) {
  char digits[24];
  int count = 0;
  // Through the unsigned magnitude, so that the most negative value is no overflow.
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) {
    out += '-';
    --width;
  }
  if (count < width) out.append(static_cast<std::size_t>(width - count), '0');
  while (count > 0) out += digits[--count];
}

void append_hex(std::string& out, std::uint32_t value, int digits) {
  constexpr char Hex[] = "0123456789ABCDEF";
  int count = 1;
  while (count < 8 && (value >> (4 * count)) != 0) ++count;
  if (count < digits) count = digits;
  const std::size_t at = out.size();
  out.append(static_cast<std::size_t>(count), '0');
  for (int k = count - 1; k >= 0 && value != 0; --k, value >>= 4) out[at + k] = Hex[value & 0xF];
}

void append_left(std::string& out, std::string_view text, std::size_t width) {
  out += text;
  if (text.size() < width) out.append(width - text.size(), ' ');
}

}  // namespace hdas
