#include "source/line_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ios>
#include <system_error>
#include <utility>

namespace hdas {

namespace {

// Every byte read counts, CR included, so a CR LF line holds one character less.
constexpr int MaxLineReads = 256;

constexpr unsigned char Lf = 0x0A;
constexpr unsigned char Cr = 0x0D;
constexpr unsigned char CtrlZ = 0x1A;

}  // namespace

bool load_source(const std::string& path, SourceText& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;

  // One block of the file's size, so that the source is held once and not in a growing
  // copy; a file that grows while it is read is read to its end all the same.
  std::vector<char> bytes;
  std::error_code size_error;
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  if (!size_error && size <= bytes.max_size()) bytes.reserve(static_cast<std::size_t>(size));
  std::array<char, 16 * 1024> chunk;
  for (;;) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    bytes.insert(bytes.end(), chunk.data(), chunk.data() + in.gcount());
    if (!in) break;
  }
  // End of file sets only eof and fail; a read error (a directory, for one) sets bad.
  if (in.bad()) return false;

  out.bytes = std::move(bytes);
  out.cursor = 0;
  return true;
}

std::string_view LineBuffer::text() const {
  const std::size_t held = std::min(stored, chars.size());
  const void* nul = std::memchr(chars.data(), '\0', held);
  return {chars.data(),
          nul == nullptr ? held
                         : static_cast<std::size_t>(static_cast<const char*>(nul) - chars.data())};
}

ReadResult read_source_line(SourceText& file, LineBuffer& line) {
  // Only the characters of the previous line need clearing: the rest is still zero.
  std::memset(line.chars.data(), 0, std::min(line.stored, line.chars.size()));
  line.stored = 0;

  const std::size_t left = file.bytes.size() - std::min(file.cursor, file.bytes.size());
  const std::size_t reads = std::min<std::size_t>(left, MaxLineReads);
  const auto* in = reinterpret_cast<const unsigned char*>(file.bytes.data() + file.cursor);
  char* out = line.chars.data();
  std::size_t stored = 0;
  for (std::size_t k = 0; k < reads; ++k) {
    const unsigned char byte = in[k];
    // Bytes above 0x1A are the common case and are stored without further tests.
    if (byte > CtrlZ || (byte != Lf && byte != CtrlZ && byte != Cr)) {
      out[stored++] = static_cast<char>(byte);
      continue;
    }
    if (byte == Cr) continue;
    file.cursor += k + 1;
    line.stored = stored;
    return byte == Lf ? LineRead : EndOfFile;
  }
  file.cursor += reads;
  line.stored = stored;
  return reads < MaxLineReads ? EndOfFile : LineOverflow;
}

}  // namespace hdas
