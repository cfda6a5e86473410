#pragma once

#include <string_view>

namespace hdas {

// The next line of a text file read whole, taken off the front of `content`: up to its
// LF (LF and a CR before it dropped), or the rest of the text.
constexpr std::string_view take_line(std::string_view& content) {
  const std::size_t end = content.find('\n');
  std::string_view line = content.substr(0, end);
  content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Blanks are spaces and tabs, as the files these programs read use them.
constexpr bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// The text without its leading and trailing blanks.
constexpr std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace hdas
