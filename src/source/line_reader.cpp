#include "source/line_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

namespace hdas {

namespace {

// Every byte read counts, CR included, so a CR LF line holds one character less.
constexpr int MaxLineReads = 256;

constexpr unsigned char Lf = 0x0A;
constexpr unsigned char Cr = 0x0D;
constexpr unsigned char CtrlZ = 0x1A;

// A large source is better held in large pages: touching it page by page costs more than
// reading it. Only a hint; nothing depends on it.
void advise_large_pages(char* data, std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t LargePage = 2 * 1024 * 1024;
  const auto first = (reinterpret_cast<std::uintptr_t>(data) + LargePage - 1) & ~(LargePage - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(LargePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace

bool load_source(const std::string& path, SourceText& out) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;

  // One block of the file's size, read in one piece, so that the source is held once and
  // not in a growing copy; a file that grows while it is read is read to its end all the
  // same. A read error (a directory, for one) fails the load.
  std::vector<char> bytes;
  bool read = true;
  try {
    std::error_code size_error;
    const std::uintmax_t size = std::filesystem::file_size(path, size_error);
    if (!size_error && size < bytes.max_size()) {
      bytes.reserve(static_cast<std::size_t>(size));
      advise_large_pages(bytes.data(), bytes.capacity());
      bytes.resize(static_cast<std::size_t>(size));
    }
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    bytes.resize(got);
    std::array<char, 16 * 1024> chunk;
    for (std::size_t more; (more = std::fread(chunk.data(), 1, chunk.size(), file)) != 0;) {
      bytes.insert(bytes.end(), chunk.data(), chunk.data() + more);
    }
    read = std::ferror(file) == 0;
  } catch (const std::bad_alloc&) {
    read = false;
  }
  std::fclose(file);
  if (!read) return false;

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

// Position of the first LF, CR, 0x1A or NUL among the first `count` bytes, or `count`.
std::size_t find_special(const unsigned char* in, std::size_t count) {
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8(static_cast<char>(Lf));
  const __m128i cr = _mm_set1_epi8(static_cast<char>(Cr));
  const __m128i ctrl_z = _mm_set1_epi8(static_cast<char>(CtrlZ));
  const __m128i nul = _mm_setzero_si128();
  for (; k + 16 <= count; k += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr)),
                     _mm_or_si128(_mm_cmpeq_epi8(block, ctrl_z), _mm_cmpeq_epi8(block, nul)));
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return k + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; k < count; ++k) {
    const unsigned char byte = in[k];
    if (byte == Lf || byte == Cr || byte == CtrlZ || byte == 0) return k;
  }
  return count;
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
  const std::size_t at = find_special(in, reads);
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
