#include "common/whole_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#if defined(__unix__)
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hdas {
namespace {

constexpr std::size_t ChunkSize = 64 * 1024;

// Reads what the stream still holds, for a file whose size is not known ahead; false on
// a read error (a directory, for one) or past `most` bytes.
LoadResult read_rest(std::FILE* file, FileBytes& bytes, std::size_t most) {
  std::array<char, ChunkSize> chunk;
  for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), file)) != 0;) {
    bytes.insert(bytes.end(), chunk.data(), chunk.data() + got);
    if (bytes.size() > most) return LoadResult::TooLarge;
  }
  return std::ferror(file) == 0 ? LoadResult::Loaded : LoadResult::Failed;
}

#if defined(__unix__)
// A large file is taken in far fewer page faults when the system may back its block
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
LoadResult read_sized(int descriptor, std::size_t size, FileBytes& bytes, std::size_t most) {
  bytes.resize(size);
  advise_huge_pages(bytes.data(), size);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(descriptor, bytes.data() + got, std::min(size - got, ChunkSize * 16));
    if (n < 0) {
      if (errno == EINTR) continue;
      return LoadResult::Failed;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  if (got < size) return LoadResult::Loaded;
  std::array<char, ChunkSize> chunk;
  for (;;) {
    const ssize_t n = ::read(descriptor, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return LoadResult::Failed;
    }
    if (n == 0) return LoadResult::Loaded;
    bytes.insert(bytes.end(), chunk.data(), chunk.data() + n);
    if (bytes.size() > most) return LoadResult::TooLarge;
  }
}
#endif

}  // namespace

LoadResult load_file(const std::string& path, FileBytes& out, int& error_number, std::size_t most) {
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  errno = 0;
  std::unique_ptr<std::FILE, Closer> opened(std::fopen(path.c_str(), "rb"));
  std::FILE* const file = opened.get();
  if (file == nullptr) {
    if (errno == ENOMEM) throw std::bad_alloc();
    error_number = errno != 0 ? errno : ENOENT;
    return LoadResult::Failed;
  }
  // Read in large blocks: a stream buffer would only copy them, and taking memory for it
  // could fail without a word.
  std::setvbuf(file, nullptr, _IONBF, 0);
  FileBytes bytes;
  LoadResult result = LoadResult::Failed;
#if defined(__unix__)
  // A regular file is read whole with one allocation of its size, taken from the open
  // file itself; nothing has been read through the stream yet.
  struct stat status {};
  if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::uintmax_t>(status.st_size) <= SIZE_MAX) {
    const auto size = static_cast<std::size_t>(status.st_size);
    result = size > most ? LoadResult::TooLarge : read_sized(fileno(file), size, bytes, most);
  } else {
    result = read_rest(file, bytes, most);
  }
#else
  result = read_rest(file, bytes, most);
#endif
  // A read that fails leaves its reason.
  if (result == LoadResult::Failed) error_number = errno != 0 ? errno : EIO;
  if (result == LoadResult::Loaded) out = std::move(bytes);
  return result;
}

}  // namespace hdas
