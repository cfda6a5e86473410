#include "common/file_identity.h"

#include <filesystem>
#include <system_error>

namespace hdas {

bool same_file(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

bool names_one_of(std::span<const std::string> names, const std::string& name) {
  for (const std::string& other : names) {
    if (same_file(other, name)) return true;
  }
  return false;
}

}  // namespace hdas
