/*
 * Compares files first by name and then by what the file system says the names lead to, so a path
 * that does not exist can match only by its spelling. On Unix the set keeps device and inode
 * numbers from its construction, so a file created later under one of its names is known by name
 * alone.
 */
#include "common/file_identity.h"

#include <filesystem>
#include <optional>
#include <system_error>
#if defined(__unix__)
#include <sys/stat.h>
#endif

namespace hdas {

bool same_file(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

FileSet::FileSet(std::span<const std::string> names) : names_(names.begin(), names.end()) {
#if defined(__unix__)
  for (const std::string& name : names_) {
    struct stat status {};
    if (::stat(name.c_str(), &status) == 0) {
      files_.push_back(
          {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)});
    }
  }
#endif
}

bool FileSet::holds(const std::string& name) const {
  for (const std::string& own : names_) {
    if (own == name) return true;
  }
#if defined(__unix__)
  struct stat status {};
  // With no stored identity there is nothing to compare, so the lookup is skipped.
  if (files_.empty() || ::stat(name.c_str(), &status) != 0) return false;
  const Identity file{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
  for (const Identity& own : files_) {
    if (own == file) return true;
  }
  return false;
#else
  for (const std::string& own : names_) {
    if (same_file(own, name)) return true;
  }
  return false;
#endif
}

}  // namespace hdas
