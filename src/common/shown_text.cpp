/*
 * Makes input text fit for a message by escaping its control bytes and cutting what is too long.
 */
#include "common/shown_text.h"

#include "common/format.h"

namespace hdas {

std::string shown_text(std::string_view text, std::size_t most) {
  // The limit counts input bytes before escaping, so 60 bytes of 01h come out as 240 characters.
  const bool cut = text.size() > most;
  if (cut) text = text.substr(0, most);
  std::string shown;
  shown.reserve(text.size() + (cut ? 3 : 0));
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown += "\\x";
      shown += HexDigits[byte >> 4];
      shown += HexDigits[byte & 0xF];
    } else {
      shown += c;
    }
  }
  if (cut) shown += "...";
  return shown;
}

std::string quoted_text(std::string_view text, std::size_t most) {
  return "'" + shown_text(text, most) + "'";
}

}  // namespace hdas
