#include "disassembler/files.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "output/output_file.h"
#include "source/search_path.h"

namespace hdas::dis {
namespace {

struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string reason_of(int error_number) {
  return system_reason(error_number != 0 ? error_number : EIO);
}

}  // namespace

bool read_whole_file(const std::string& path, std::string& content, std::string& reason) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    reason = unusable_file_reason(path);
    return false;
  }
  errno = 0;
  std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    if (errno == ENOMEM) throw std::bad_alloc();
    reason = reason_of(errno);
    return false;
  }
  // Read in large blocks: a stream buffer would only copy them, and taking memory for it
  // could fail without a word.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  content.clear();
  char buffer[64 * 1024];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    content.append(buffer, n);
    if (content.size() > MaxInputSize) {
      reason = "larger than any program text or image (" + std::to_string(MaxInputSize) +
               " bytes at most)";
      return false;
    }
    if (n < sizeof buffer) break;
  }
  if (std::ferror(file.get()) != 0) {
    reason = reason_of(errno);
    return false;
  }
  return true;
}

bool write_whole_file(const std::string& path, const std::string& text, std::string& reason) {
  // Replaced whole: the old file stays when the new one cannot be written completely.
  OutputFile file;
  if (file.create(path)) {
    file.write_binary(text);
    if (file.close()) return true;
  }
  reason = reason_of(file.error_number());
  return false;
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace hdas::dis
