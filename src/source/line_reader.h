#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/byte_scan.h"
#include "common/whole_file.h"

namespace hdas {

// The bytes of a source file, read whole into memory.
using SourceBytes = FileBytes;

// A source file held whole and walked with a cursor; rewinding for the second pass is a
// reset of the cursor.
struct SourceText {
  SourceBytes bytes;
  std::size_t cursor = 0;

  void rewind() { cursor = 0; }
};

// Reads the whole file; false when it cannot be opened or read, with the errno value of
// the failing step in *error_number when one is given. Throws std::bad_alloc when there
// is no memory for it.
bool load_source(const std::string& path, SourceText& out, int* error_number = nullptr);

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

// The most bytes a line is read from: every byte read counts, CR included, so a CR LF
// line holds one character less.
inline constexpr std::size_t MaxLineReads = 256;

enum ReadResult : std::uint16_t {
  LineRead = 0,      // the line ended with LF (not stored)
  EndOfFile = 2,     // the real end of the file or a 0x1A byte; the buffer holds what came before
  LineOverflow = 3,  // 256 bytes without LF, 0x1A or the end of the file
};

// The walk of read_source_line() byte by byte, for a line that holds a NUL, or a CR other
// than right before its LF, for a line after such a line, and for the last bytes of a
// file.
ReadResult read_source_line_slowly(SourceText& file, LineBuffer& line);

// CR is dropped but still counts toward the 256 bytes; every other byte, NUL included,
// is stored. (Defined here: it runs for every line, and a plain line takes only the first
// steps.)
inline ReadResult read_source_line(SourceText& file, LineBuffer& line) {
  if (line.stored != 0 || file.cursor >= file.bytes.size()) {
    return read_source_line_slowly(file, line);
  }
  const std::size_t reads = std::min(file.bytes.size() - file.cursor, MaxLineReads);
  const char* start = file.bytes.data() + file.cursor;
  const std::size_t at = byte_scan::find_line_stop(start, reads);
  if (at < reads) {
    const char byte = start[at];
    const bool crlf = byte == '\r' && at + 1 < reads && start[at + 1] == '\n';
    if (byte == '\n' || byte == '\x1A' || crlf) {
      file.cursor += at + (crlf ? 2 : 1);
      line.line = {start, at};
      return byte == '\x1A' ? EndOfFile : LineRead;
    }
  } else if (reads == MaxLineReads) {
    // 256 bytes without any of the four: the line does not end within the limit.
    file.cursor += reads;
    line.line = {start, reads};
    return LineOverflow;
  }
  return read_source_line_slowly(file, line);
}

}  // namespace hdas
