#include "output/output_file.h"

namespace hdas {

OutputFile::~OutputFile() {
  close();
}

bool OutputFile::create(const std::string& name) {
  close();
  failed_ = false;
  file_ = std::fopen(name.c_str(), "wb");
  return file_ != nullptr;
}

void OutputFile::write_bytes(std::string_view bytes) {
  if (file_ == nullptr || bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
}

void OutputFile::write_text(std::string_view text) {
  for (std::size_t line_end; (line_end = text.find('\n')) != std::string_view::npos;) {
    write_bytes(text.substr(0, line_end));
    write_bytes("\r\n");
    text.remove_prefix(line_end + 1);
  }
  write_bytes(text);
}

void OutputFile::rewrite_start(std::string_view text) {
  if (file_ == nullptr) return;
  if (std::fseek(file_, 0, SEEK_SET) != 0) failed_ = true;
  write_text(text);
  if (std::fseek(file_, 0, SEEK_END) != 0) failed_ = true;
}

bool OutputFile::close() {
  if (file_ == nullptr) return !failed_;
  if (std::ferror(file_)) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace hdas
