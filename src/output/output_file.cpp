/*
 * Gathers converted text in one memory block and hands it to the stream in large pieces. A failed
 * write or seek is only remembered, so callers may go on writing, and close() gives the verdict:
 * it puts the new file in place when nothing failed and abandons it otherwise.
 */
#include "output/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace hdas {

OutputFile::~OutputFile() {
  discard();
}

void OutputFile::fail() {
  // The first failure keeps its number, since later ones may only follow from it. Callers clear
  // errno beforehand, so that zero here means no reason was given.
  if (!failed_) error_number_ = errno != 0 ? errno : EIO;
  failed_ = true;
}

bool OutputFile::create(const std::string& name) {
  discard();
  failed_ = false;
  error_number_ = 0;
  // The buffer first: memory that runs out then leaves no file behind.
  if (capacity_ < 2 * BufferSize) {
    // Writers flush from BufferSize on, so at least that much room stays free and a reserve() of
    // up to 64 KB never has to call make_room().
    pending_ = std::unique_ptr<char[]>(new char[2 * BufferSize]);
    capacity_ = 2 * BufferSize;
  }
  used_ = 0;
  name_ = name;
  errno = 0;
  target_ = open_output(name);
  if (target_.file == nullptr) {
    fail();
    failed_ = false;  // nothing is open: a later close() has nothing to report
    return false;
  }
  // The text is collected here in large blocks; a second buffer would only copy it again.
  std::setvbuf(target_.file, nullptr, _IONBF, 0);
  return true;
}

void OutputFile::flush() {
  std::FILE* file = target_.file;
  if (file != nullptr && used_ != 0) {
    errno = 0;
    if (std::fwrite(pending_.get(), 1, used_, file) != used_) fail();
  }
  used_ = 0;
}

void OutputFile::make_room(std::size_t bound) {
  // The flush comes first because replacing the block drops its contents.
  flush();
  if (capacity_ < bound) {
    pending_ = std::unique_ptr<char[]>(new char[bound]);
    capacity_ = bound;
  }
}

void OutputFile::append(const char* bytes, std::size_t count) {
  while (count != 0) {
    // Text longer than the block goes through in pieces: 300000 bytes into an empty block of
    // 131072 are copied as 131072, 131072 and 37856, and the last piece stays pending.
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
  if (target_.file == nullptr) return;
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
  if (target_.file == nullptr) return;
  append(text.data(), text.size());
}

void OutputFile::rewrite_start(std::string_view text) {
  std::FILE* file = target_.file;
  if (file == nullptr) return;
  // Pending text belongs at the old position, so it must leave before the seek; likewise the new
  // text before the seek back.
  flush();
  errno = 0;
  if (std::fseek(file, 0, SEEK_SET) != 0) fail();
  write_text(text);
  flush();
  errno = 0;
  if (std::fseek(file, 0, SEEK_END) != 0) fail();
}

bool OutputFile::close() {
  std::FILE* file = target_.file;
  if (file == nullptr) return !failed_;
  flush();
  errno = 0;
  if (std::ferror(file)) fail();
  errno = 0;
  if (std::fclose(file) != 0) fail();
  // The stream is gone even when fclose fails; clearing the pointer keeps discard() from closing
  // it again.
  target_.file = nullptr;
  errno = 0;
  if (failed_) {
    abandon_output(target_);
  } else if (!replace_output(target_, name_)) {
    fail();
  }
  return !failed_;
}

void OutputFile::discard() {
  if (target_.file != nullptr) {
    std::fclose(target_.file);
    target_.file = nullptr;
  }
  abandon_output(target_);
  used_ = 0;
}

}  // namespace hdas
