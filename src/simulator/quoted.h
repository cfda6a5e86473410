#pragma once

// Text from the input (a file name, a label, an argument) as a message repeats it: every
// control byte written as \xNN, so that no message can move the cursor or end a line.

#include <string>
#include <string_view>

namespace hdas::sim {

inline std::string quoted(std::string_view text) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += Hex[b >> 4];
      out += Hex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace hdas::sim
