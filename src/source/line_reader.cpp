/*
 * Loads a source file whole and splits it into lines, this part handling those that the inline
 * read_source_line() cannot show in place. Both readers advance the same cursor, so either can
 * take over at any line. The slow one copies the characters into the buffer and leaves `stored`
 * nonzero, which sends the next read here first to clear them.
 */
#include "source/line_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace hdas {

namespace {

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

ReadResult read_source_line_slowly(SourceText& file, LineBuffer& line) {
  // With `stored` back at 0 the retry may take the quick path; if it returns here, this branch is
  // skipped, so the recursion ends.
  if (line.stored != 0) {
    // Only the characters of the previous line need clearing: the rest is still zero.
    std::memset(line.chars.data(), 0, std::min(line.stored, line.chars.size()));
    line.stored = 0;
    return read_source_line(file, line);
  }
  const std::size_t left = file.bytes.size() - std::min(file.cursor, file.bytes.size());
  const std::size_t reads = std::min<std::size_t>(left, MaxLineReads);
  const auto* in =
      reinterpret_cast<const unsigned char*>(file.bytes.data()) + (file.bytes.size() - left);
  char* out = line.chars.data();
  std::size_t stored = 0;
  // Holds unless a stop byte is found: 10 bytes left without one give EndOfFile, exactly 256 give
  // LineOverflow.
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

}  // namespace hdas
