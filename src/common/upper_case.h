#pragma once

// Upper-casing as the source language does it: byte by byte, only a..z change (no
// locale, no regard to double-byte characters: a trail byte in a..z changes too).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace hdas {

constexpr char upper_char(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

// Whether `text` upper-cased begins with, or is, the capitals given; nothing is copied.
constexpr bool starts_with_upper(std::string_view text, std::string_view upper_prefix) {
  if (text.size() < upper_prefix.size()) return false;
  for (std::size_t i = 0; i < upper_prefix.size(); ++i) {
    if (upper_char(text[i]) != upper_prefix[i]) return false;
  }
  return true;
}

constexpr bool equals_upper(std::string_view text, std::string_view upper_name) {
  return text.size() == upper_name.size() && starts_with_upper(text, upper_name);
}

// A name to look up (a directive, a macro's name) upper-cased into the caller's buffer,
// without taking memory. No such name is longer than the buffer: a longer text is given
// as it is, since it equals none of them either way.
using NameBuffer = std::array<char, 16>;
constexpr std::string_view upper_key(std::string_view text, NameBuffer& buffer) {
  if (text.size() > buffer.size()) return text;
  for (std::size_t i = 0; i < text.size(); ++i) buffer[i] = upper_char(text[i]);
  return {buffer.data(), text.size()};
}

// Writes `source` upper-cased into `destination` and returns its length. A source of
// more than 256 characters gives the empty string and 0.
std::size_t copy_upper(std::string& destination, std::string_view source);

// `text` upper-cased, whatever its length.
std::string upper_copy(std::string_view text);

}  // namespace hdas
