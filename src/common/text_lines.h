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

}  // namespace hdas
