#include "output/dependency_file.h"

#include <unordered_set>
#include <vector>

namespace hdas {

std::string make_escaped(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == ' ' || c == '\t') {
      for (std::size_t j = i; j > 0 && name[j - 1] == '\\'; --j) out += '\\';
      out += '\\';
    } else if (c == '#') {
      out += '\\';
    } else if (c == '$') {
      out += '$';
    }
    out += c;
  }
  return out;
}

std::string format_dependency_file(std::string_view target, std::string_view source,
                                   std::span<const std::string> files) {
  std::vector<std::string_view> prerequisites;
  std::unordered_set<std::string_view> seen{source};
  for (const std::string& file : files) {
    if (seen.insert(file).second) prerequisites.push_back(file);
  }
  std::string out = make_escaped(target) + ": " + make_escaped(source);
  for (const std::string_view file : prerequisites) out += " \\\n  " + make_escaped(file);
  out += '\n';
  for (const std::string_view file : prerequisites) out += '\n' + make_escaped(file) + ":\n";
  return out;
}

}  // namespace hdas
