#include "output/output_file.h"

namespace hdas {

OutputFile::~OutputFile() {
  close();
}

bool OutputFile::create(const std::string& name) {
  close();
  failed_ = false;
  file_ = std::fopen(name.c_str(), "wb");
  if (file_ != nullptr) {
    // The text is collected here in large blocks; a second buffer would only copy it again.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    pending_.reserve(BufferSize + 1024);
  }
  return file_ != nullptr;
}

void OutputFile::flush() {
  if (file_ != nullptr && !pending_.empty() &&
      std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size()) {
    failed_ = true;
  }
  pending_.clear();
}

void OutputFile::write_text(std::string_view text) {
  if (file_ == nullptr) return;
  for (;;) {
    const std::size_t line_end = text.find('\n');
    if (line_end == std::string_view::npos) break;
    pending_.append(text.data(), line_end);
    pending_ += "\r\n";
    text.remove_prefix(line_end + 1);
    if (pending_.size() >= BufferSize) flush();
  }
  pending_ += text;
  if (pending_.size() >= BufferSize) flush();
}

void OutputFile::write_dos_text(std::string_view text) {
  if (file_ == nullptr) return;
  pending_ += text;
  if (pending_.size() >= BufferSize) flush();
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
