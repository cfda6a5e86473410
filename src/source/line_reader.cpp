#include "source/line_reader.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <ios>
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

  std::vector<char> bytes;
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
  const std::string_view held(chars.data(), std::min(stored, chars.size()));
  return held.substr(0, held.find('\0'));
}

ReadResult read_source_line(SourceText& file, LineBuffer& line) {
  line.chars.fill('\0');
  line.stored = 0;
  for (int reads = 0; reads < MaxLineReads; ++reads) {
    if (file.cursor >= file.bytes.size()) return EndOfFile;
    const auto byte = static_cast<unsigned char>(file.bytes[file.cursor++]);
    if (byte == Lf) return LineRead;
    if (byte == CtrlZ) return EndOfFile;
    if (byte == Cr) continue;
    line.chars[line.stored++] = static_cast<char>(byte);
  }
  return LineOverflow;
}

}  // namespace hdas
