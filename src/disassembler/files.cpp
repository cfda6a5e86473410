/*
 * Loads one regular file whole into memory and writes one text out whole, turning each failure
 * into a reason in words.
 */
#include "disassembler/files.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "common/system_reason.h"
#include "output/output_file.h"

namespace hdas::dis {
namespace {

// A failure that left no error number is told as EIO, since 0 would read as success.
std::string reason_of(int error_number) {
  return system_reason(error_number != 0 ? error_number : EIO);
}

}  // namespace

bool read_input_file(const std::string& path, FileBytes& content, std::string& reason) {
  std::error_code error;
  // The error_code overload does not throw: a path that cannot be examined counts as not regular
  // and gets its reason here, before any loading.
  if (!std::filesystem::is_regular_file(path, error)) {
    reason = unusable_file_reason(path);
    return false;
  }
  int error_number = 0;
  switch (load_file(path, content, error_number, MaxInputSize)) {
    case LoadResult::Loaded:
      return true;
    case LoadResult::TooLarge:
      reason = "larger than any program text or image (" + std::to_string(MaxInputSize) +
               " bytes at most)";
      return false;
    case LoadResult::Failed:
      break;
  }
  reason = reason_of(error_number);
  return false;
}

bool write_whole_file(const std::string& path, const std::string& text, std::string& reason) {
  // Replaced whole: the old file stays when the new one cannot be written completely.
  OutputFile file;
  if (file.create(path)) {
    file.write_binary(text);
    // The write counts only once close() succeeds too.
    if (file.close()) return true;
  }
  reason = reason_of(file.error_number());
  return false;
}

}  // namespace hdas::dis
