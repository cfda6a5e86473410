#pragma once

// Files read whole into memory: sources, images, symbol files, tests.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hdas {

// Leaves the bytes of a new element as they are: a buffer is sized and then read into,
// so zeroing it first would only cost a pass over the memory.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

using FileBytes = std::vector<char, UninitialisedAllocator<char>>;

inline std::string_view text_of(const FileBytes& bytes) {
  return {bytes.data(), bytes.size()};
}

enum class LoadResult : std::uint8_t {
  Loaded,
  Failed,    // not opened or not read: the errno value of the failing step is given
  TooLarge,  // more bytes than the caller takes; nothing is kept
};

// Reads the file whole into `bytes`: a regular file with one allocation of its size (that
// the system may back with huge pages when it is large), any other (a pipe, a device) in
// blocks up to its end. A file that grows or shrinks while it is read gives the bytes
// actually read. Throws std::bad_alloc when there is no memory for it.
LoadResult load_file(const std::string& path, FileBytes& bytes, int& error_number,
                     std::size_t most = SIZE_MAX);

}  // namespace hdas
