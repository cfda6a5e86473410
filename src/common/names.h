#pragma once

#include <string>
#include <string_view>

namespace hdas {

// The text after the last "\" or "/" of a path, or the whole path.
inline std::string_view file_part(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// Cuts `name` at the last "." of its last path component and appends `extension`, which
// begins with "."; appends it when that component has no ".". A "." in a directory name
// never starts the extension: `v1.0/prog` gives `v1.0/prog.lst`, not `v1.lst`.
inline std::string replace_extension(std::string_view name, std::string_view extension) {
  const std::size_t component = name.size() - file_part(name).size();
  const std::size_t dot = name.rfind('.');
  std::string result(
      name.substr(0, dot != std::string_view::npos && dot >= component ? dot : name.size()));
  result += extension;
  return result;
}

}  // namespace hdas
