#pragma once

// The whole content of a file, as the tests that run the built programs read their
// outputs.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace e2e {

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace e2e
