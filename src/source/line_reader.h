#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hdas {

// The bytes of a source file, read-only: held in memory, or mapped from the file when the
// system allows (a large file then costs neither a copy nor fresh zeroed pages). Copies
// hold bytes of their own.
class SourceBytes {
 public:
  SourceBytes() = default;
  SourceBytes(const SourceBytes& other) { *this = other; }
  SourceBytes(SourceBytes&& other) noexcept { *this = std::move(other); }
  SourceBytes& operator=(const SourceBytes& other);
  SourceBytes& operator=(SourceBytes&& other) noexcept;
  ~SourceBytes() { release(); }

  template <typename Iterator>
  void assign(Iterator first, Iterator last) {
    release();
    held_.assign(first, last);
    data_ = held_.data();
    size_ = held_.size();
  }
  void assign(std::vector<char>&& bytes);
  // Maps `size` bytes of an open file; false (and nothing changed) when that fails.
  bool map(int descriptor, std::size_t size);

  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* begin() const { return data_; }
  const char* end() const { return data_ + size_; }
  char operator[](std::size_t n) const { return data_[n]; }

 private:
  void release();

  std::vector<char> held_;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
};

// A source file held whole and walked with a cursor; rewinding for the second pass is a
// reset of the cursor.
struct SourceText {
  SourceBytes bytes;
  std::size_t cursor = 0;

  void rewind() { cursor = 0; }
};

// Reads the whole file; false when it cannot be opened or read.
bool load_source(const std::string& path, SourceText& out);

// One physical line: at most 256 characters. A line without CR (other than right before
// its LF) and without NUL is seen where it stands in the source; any other line is copied
// into `chars`, which is zero beyond the characters stored, so its text is terminated.
struct LineBuffer {
  std::array<char, 258> chars{};
  std::size_t stored = 0;  // characters held in `chars`; 0 for a line seen in place
  std::string_view line;   // the text, up to the first NUL; set by read_source_line

  // The line as later steps see it: up to the first NUL (a NUL inside a line ends it).
  std::string_view text() const { return line; }
};

enum ReadResult : std::uint16_t {
  LineRead = 0,      // the line ended with LF (not stored)
  EndOfFile = 2,     // the real end of the file or a 0x1A byte; the buffer holds what came before
  LineOverflow = 3,  // 256 bytes without LF, 0x1A or the end of the file
};

// CR is dropped but still counts toward the 256 bytes; every other byte, NUL included,
// is stored.
ReadResult read_source_line(SourceText& file, LineBuffer& line);

}  // namespace hdas
