#include "output/output_file.h"

#include <algorithm>
#include <cstring>

namespace hdas {

OutputFile::~OutputFile() {
  close();
}

bool OutputFile::create(const std::string& name) {
  close();
  failed_ = false;
  file_ = std::fopen(name.c_str(), "wb");
  if (file_ == nullptr) return false;
  // The text is collected here in large blocks; a second buffer would only copy it again.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  if (capacity_ < 2 * BufferSize) {
    pending_ = std::make_unique_for_overwrite<char[]>(2 * BufferSize);
    capacity_ = 2 * BufferSize;
  }
  used_ = 0;
  return true;
}

void OutputFile::flush() {
  if (file_ != nullptr && used_ != 0 && std::fwrite(pending_.get(), 1, used_, file_) != used_) {
    failed_ = true;
  }
  used_ = 0;
}

char* OutputFile::reserve(std::size_t bound) {
  if (capacity_ - used_ < bound) flush();
  if (capacity_ < bound) {
    pending_ = std::make_unique_for_overwrite<char[]>(bound);
    capacity_ = bound;
  }
  return pending_.get() + used_;
}

void OutputFile::commit(const char* end) {
  used_ = static_cast<std::size_t>(end - pending_.get());
  if (used_ >= BufferSize) flush();
}

void OutputFile::append(const char* bytes, std::size_t count) {
  while (count != 0) {
    if (used_ == capacity_) flush();
    const std::size_t part = std::min(count, capacity_ - used_);
    std::memcpy(pending_.get() + used_, bytes, part);
    used_ += part;
    bytes += part;
    count -= part;
  }
  if (used_ >= BufferSize) flush();
}

void OutputFile::write_text(std::string_view text) {
  if (file_ == nullptr) return;
  for (;;) {
    const std::size_t line_end = text.find('\n');
    if (line_end == std::string_view::npos) break;
    append(text.data(), line_end);
    append("\r\n", 2);
    text.remove_prefix(line_end + 1);
  }
  append(text.data(), text.size());
}

void OutputFile::write_dos_text(std::string_view text) {
  if (file_ == nullptr) return;
  append(text.data(), text.size());
}

void OutputFile::rewrite_start(std::string_view text) {
  if (file_ == nullptr) return;
  flush();
  if (std::fseek(file_, 0, SEEK_SET) != 0) failed_ = true;
  write_text(text);
  flush();
  if (std::fseek(file_, 0, SEEK_END) != 0) failed_ = true;
}

bool OutputFile::close() {
  if (file_ == nullptr) return !failed_;
  flush();
  if (std::ferror(file_)) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace hdas
