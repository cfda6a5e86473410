// Preloaded into the assembler by the fault-injection test: makes one call of a kind fail,
// counted from the entry of main (the start-up of the C and C++ libraries is left alone).
//   HDAS_FAIL_ALLOCATION=N  the N-th allocation (malloc and its relatives) returns null
//   HDAS_FAIL_WRITE=N       the N-th fwrite to a file other than standard output or error
//                           writes nothing and fails with ENOSPC
//   HDAS_FAIL_RENAME=N      the N-th rename fails with EIO
//   HDAS_FAIL_CREATE=N      the N-th opening of a file for writing (open with O_CREAT, fopen
//                           for writing) fails with ENOSPC
//   HDAS_FAULT_COUNTS=PATH  when main returns, "allocations writes renames creates" is
//                           written there
// Only for glibc, and never under the sanitizers, which bring their own allocator.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

struct Counter {
  unsigned long calls = 0;
  unsigned long fail_at = 0;  // 0: never

  // Counts a call while main runs; true when this one is to fail.
  bool fails();
};

bool armed = false;
Counter allocations, writes, renames, creates;
using FwriteFunction = std::size_t (*)(const void*, std::size_t, std::size_t, std::FILE*);
using RenameFunction = int (*)(const char*, const char*);
FwriteFunction real_fwrite = nullptr;
RenameFunction real_rename = nullptr;
using OpenFunction = int (*)(const char*, int, ...);
using FopenFunction = std::FILE* (*)(const char*, const char*);
OpenFunction real_open = nullptr;
OpenFunction real_open64 = nullptr;
FopenFunction real_fopen = nullptr;
FopenFunction real_fopen64 = nullptr;
using MainFunction = int (*)(int, char**, char**);
MainFunction real_main = nullptr;

bool Counter::fails() {
  if (!armed) return false;
  ++calls;
  return calls == fail_at;
}

unsigned long number_from(const char* variable) {
  const char* text = std::getenv(variable);
  return text == nullptr ? 0 : std::strtoul(text, nullptr, 10);
}

__attribute__((constructor)) void prepare() {
  real_fwrite = reinterpret_cast<FwriteFunction>(dlsym(RTLD_NEXT, "fwrite"));
  real_rename = reinterpret_cast<RenameFunction>(dlsym(RTLD_NEXT, "rename"));
  real_open = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open"));
  real_open64 = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open64"));
  real_fopen = reinterpret_cast<FopenFunction>(dlsym(RTLD_NEXT, "fopen"));
  real_fopen64 = reinterpret_cast<FopenFunction>(dlsym(RTLD_NEXT, "fopen64"));
  allocations.fail_at = number_from("HDAS_FAIL_ALLOCATION");
  writes.fail_at = number_from("HDAS_FAIL_WRITE");
  renames.fail_at = number_from("HDAS_FAIL_RENAME");
  creates.fail_at = number_from("HDAS_FAIL_CREATE");
}

int counting_main(int argc, char** argv, char** environment) {
  armed = true;
  const int status = real_main(argc, argv, environment);
  armed = false;
  if (const char* path = std::getenv("HDAS_FAULT_COUNTS")) {
    const int file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0) {
      dprintf(file, "%lu %lu %lu %lu\n", allocations.calls, writes.calls, renames.calls,
              creates.calls);
      ::close(file);
    }
  }
  return status;
}

// open() with O_CREAT: the mode argument is there.
int opened(OpenFunction real, const char* path, int flags, std::va_list mode_argument) {
  if ((flags & O_CREAT) == 0) return real(path, flags);
  const auto mode = static_cast<mode_t>(va_arg(mode_argument, int));
  if (creates.fails()) {
    errno = ENOSPC;
    return -1;
  }
  return real(path, flags, mode);
}

std::FILE* fopened(FopenFunction real, const char* path, const char* mode) {
  if ((std::strchr(mode, 'w') != nullptr || std::strchr(mode, 'a') != nullptr) && creates.fails()) {
    errno = ENOSPC;
    return nullptr;
  }
  return real(path, mode);
}

}  // namespace

extern "C" {

using StartFunction = int (*)(MainFunction, int, char**, void (*)(), void (*)(), void (*)(), void*);

int __libc_start_main(MainFunction main, int argc, char** argv, void (*init)(), void (*fini)(),
                      void (*rtld_fini)(), void* stack_end) {
  const auto real = reinterpret_cast<StartFunction>(dlsym(RTLD_NEXT, "__libc_start_main"));
  real_main = main;
  return real(counting_main, argc, argv, init, fini, rtld_fini, stack_end);
}

void* malloc(std::size_t size) {
  if (allocations.fails()) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
  if (allocations.fails()) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) {
  if (allocations.fails()) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_realloc(block, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
  if (allocations.fails()) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
  void* taken = memalign(alignment, size);
  if (taken == nullptr) return ENOMEM;
  *block = taken;
  return 0;
}

std::size_t fwrite(const void* data, std::size_t size, std::size_t count, std::FILE* stream) {
  if (fileno(stream) > STDERR_FILENO && writes.fails()) {
    errno = ENOSPC;
    return 0;
  }
  return real_fwrite(data, size, count, stream);
}

int open(const char* path, int flags, ...) {
  std::va_list mode;
  va_start(mode, flags);
  const int descriptor = opened(real_open, path, flags, mode);
  va_end(mode);
  return descriptor;
}

int open64(const char* path, int flags, ...) {
  std::va_list mode;
  va_start(mode, flags);
  const int descriptor = opened(real_open64, path, flags, mode);
  va_end(mode);
  return descriptor;
}

std::FILE* fopen(const char* path, const char* mode) {
  return fopened(real_fopen, path, mode);
}

std::FILE* fopen64(const char* path, const char* mode) {
  return fopened(real_fopen64, path, mode);
}

int rename(const char* from, const char* to) {
  if (renames.fails()) {
    errno = EIO;
    return -1;
  }
  return real_rename(from, to);
}

}  // extern "C"
