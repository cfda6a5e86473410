#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

enum ReadResult : std::uint16_t {
  LineRead = 0,      // the line ended with LF (not stored)
  EndOfFile = 2,     // the real end of the file or a 0x1A byte; the buffer holds what came before
  LineOverflow = 3,  // 256 bytes without LF, 0x1A or the end of the file
};

// CR is dropped but still counts toward the 256 bytes; every other byte, NUL included,
// is stored.
ReadResult read_source_line(SourceText& file, LineBuffer& line);

}  // namespace hdas
