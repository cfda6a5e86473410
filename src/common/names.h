#pragma once

#include <string>
#include <string_view>

namespace hdas {

// Cuts `name` at its last "." (anywhere, a directory part included) and appends
// `extension`, which begins with "."; appends it when the name has no ".".
inline std::string replace_extension(std::string_view name, std::string_view extension) {
  std::string result(name.substr(0, name.rfind('.')));
  result += extension;
  return result;
}

}  // namespace hdas
