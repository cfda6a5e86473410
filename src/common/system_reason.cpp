/*
 * Words a system error, or the reason a path is no regular file, for a message.
 */
#include "common/system_reason.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace hdas {

std::string system_reason(int error_number) {
  return std::strerror(error_number);
}

std::string unusable_file_reason(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error) return error.message();
  if (std::filesystem::is_directory(status)) return system_reason(EISDIR);
  if (!std::filesystem::exists(status)) return system_reason(ENOENT);
  // A regular file would get this answer too, so ask only about a path already refused.
  return "Not a regular file";
}

}  // namespace hdas
