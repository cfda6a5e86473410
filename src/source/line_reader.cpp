#include "source/line_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/byte_scan.h"

namespace hdas {

namespace {

// Every byte read counts, CR included, so a CR LF line holds one character less.
constexpr int MaxLineReads = 256;

constexpr unsigned char Lf = 0x0A;
constexpr unsigned char Cr = 0x0D;
constexpr unsigned char CtrlZ = 0x1A;

}  // namespace

bool load_source(const std::string& path, SourceText& out, int* error_number) {
  int error = 0;
  FileBytes bytes;
  if (load_file(path, bytes, error) != LoadResult::Loaded) {
    if (error_number != nullptr) *error_number = error;
    return false;
  }
  out.bytes = std::move(bytes);
  out.cursor = 0;
  return true;
}

namespace {

// The byte-by-byte walk, for a line that holds a NUL, or a CR other than right before its
// LF, and for the last bytes of a file.
ReadResult read_slowly(SourceText& file, LineBuffer& line, const unsigned char* in,
                       std::size_t reads) {
  char* out = line.chars.data();
  std::size_t stored = 0;
  ReadResult result = reads < MaxLineReads ? EndOfFile : LineOverflow;
  std::size_t consumed = reads;
  for (std::size_t k = 0; k < reads; ++k) {
    const unsigned char byte = in[k];
    if (byte == Lf || byte == CtrlZ) {
      consumed = k + 1;
      result = byte == Lf ? LineRead : EndOfFile;
      break;
    }
    if (byte != Cr) out[stored++] = static_cast<char>(byte);
  }
  file.cursor += consumed;
  line.stored = stored;
  const void* nul = std::memchr(out, '\0', stored);
  line.line = {
      out, nul == nullptr ? stored : static_cast<std::size_t>(static_cast<const char*>(nul) - out)};
  return result;
}

}  // namespace

ReadResult read_source_line(SourceText& file, LineBuffer& line) {
  // Only the characters of the previous line need clearing: the rest is still zero.
  if (line.stored != 0) std::memset(line.chars.data(), 0, std::min(line.stored, line.chars.size()));
  line.stored = 0;

  const std::size_t left = file.bytes.size() - std::min(file.cursor, file.bytes.size());
  const std::size_t reads = std::min<std::size_t>(left, MaxLineReads);
  const char* start = file.bytes.data() + std::min(file.cursor, file.bytes.size());
  const auto* in = reinterpret_cast<const unsigned char*>(start);
  const std::size_t at = byte_scan::find_line_stop(start, reads);
  if (at < reads) {
    const unsigned char byte = in[at];
    const bool crlf = byte == Cr && at + 1 < reads && in[at + 1] == Lf;
    if (byte == Lf || byte == CtrlZ || crlf) {
      file.cursor += at + (crlf ? 2 : 1);
      line.line = {start, at};
      return byte == CtrlZ ? EndOfFile : LineRead;
    }
  } else if (reads == MaxLineReads) {
    // 256 bytes without any of the four: the line does not end within the limit.
    file.cursor += reads;
    line.line = {start, reads};
    return LineOverflow;
  }
  return read_slowly(file, line, in, reads);
}

}  // namespace hdas
