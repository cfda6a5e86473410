#include "source/line_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#if defined(__unix__)
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include "common/byte_scan.h"

namespace hdas {

namespace {

// Every byte read counts, CR included, so a CR LF line holds one character less.
constexpr int MaxLineReads = 256;

constexpr unsigned char Lf = 0x0A;
constexpr unsigned char Cr = 0x0D;
constexpr unsigned char CtrlZ = 0x1A;

}  // namespace

namespace {

constexpr std::size_t ChunkSize = 64 * 1024;

// Reads what the stream still holds, for a file whose size is not known ahead; false on
// a read error (a directory, for one).
bool read_rest(std::FILE* file, SourceBytes& bytes) {
  try {
    std::array<char, ChunkSize> chunk;
    for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), file)) != 0;) {
      bytes.insert(bytes.end(), chunk.data(), chunk.data() + got);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return std::ferror(file) == 0;
}

#if defined(__unix__)
// A large source is taken in far fewer page faults when the system may back its block
// with huge pages; only a hint, whose failure changes nothing.
void advise_huge_pages(char* data, std::size_t size) {
  constexpr std::uintptr_t Huge = std::uintptr_t{2} << 20;
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + Huge - 1) & ~(Huge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(Huge - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Reads a regular file of `size` bytes with one allocation. The file may shrink or grow
// while it is read (another program writing it): the bytes actually read are kept, and
// anything beyond `size` is read on in chunks.
bool read_sized(int descriptor, std::size_t size, SourceBytes& bytes) {
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  advise_huge_pages(bytes.data(), size);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(descriptor, bytes.data() + got, std::min(size - got, ChunkSize * 16));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  if (got < size) return true;
  std::array<char, ChunkSize> chunk;
  for (;;) {
    const ssize_t n = ::read(descriptor, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    try {
      bytes.insert(bytes.end(), chunk.data(), chunk.data() + n);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
}
#endif

}  // namespace

bool load_source(const std::string& path, SourceText& out, int* error_number) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    if (error_number != nullptr) *error_number = errno != 0 ? errno : ENOENT;
    return false;
  }
  SourceBytes bytes;
  bool loaded = false;
#if defined(__unix__)
  // A regular file is read whole with one allocation of its size, taken from the open
  // file itself; nothing has been read through the stream yet.
  struct stat status {};
  if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::uintmax_t>(status.st_size) <= SIZE_MAX) {
    loaded = read_sized(fileno(file), static_cast<std::size_t>(status.st_size), bytes);
  } else {
    loaded = read_rest(file, bytes);
  }
#else
  loaded = read_rest(file, bytes);
#endif
  // A read that fails leaves its reason; running out of memory leaves none.
  if (!loaded && error_number != nullptr) *error_number = errno != 0 ? errno : ENOMEM;
  std::fclose(file);
  if (loaded) {
    out.bytes = std::move(bytes);
    out.cursor = 0;
  }
  return loaded;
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
