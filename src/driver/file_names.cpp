#include "driver/file_names.h"

#include <filesystem>
#include <system_error>

#include "common/names.h"

namespace hdas {

FileNames derive_file_names(const Options& options) {
  FileNames names;
  names.source = options.source_name;
  if (options.target_name_given) {
    names.target_name = options.target_name;
  } else {
    copy_upper(names.target_name, file_part(options.source_name));
  }
  names.listing = replace_extension(names.source, ".lst");
  names.object = replace_extension(names.source, object_extension(options.output_format));
  if (options.relocation) names.relocation = replace_extension(names.source, ".roc");
  return names;
}

std::string_view file_part(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

bool names_same_file(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

bool target_name_too_long(std::string_view target_name) {
  const std::size_t dot = target_name.rfind('.');
  return dot != std::string_view::npos && dot > 8;
}

}  // namespace hdas
