// Preloaded into the assembler by the fault-injection test: makes one call of a kind fail,
// counted from the entry of main (the start-up of the C and C++ libraries is left alone).
//   HDAS_FAIL_ALLOCATION=N  the N-th allocation (malloc and its relatives) returns null
//   HDAS_FAIL_WRITE=N       the N-th fwrite to a file other than standard output or error
//                           writes nothing and fails with ENOSPC
//   HDAS_FAIL_RENAME=N      the N-th rename fails with EIO
//   HDAS_FAULT_COUNTS=PATH  when main returns, "allocations writes renames" is written there
// Only for glibc, and never under the sanitizers, which bring their own allocator.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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
Counter allocations, writes, renames;
using FwriteFunction = std::size_t (*)(const void*, std::size_t, std::size_t, std::FILE*);
using RenameFunction = int (*)(const char*, const char*);
FwriteFunction real_fwrite = nullptr;
RenameFunction real_rename = nullptr;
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
  allocations.fail_at = number_from("HDAS_FAIL_ALLOCATION");
  writes.fail_at = number_from("HDAS_FAIL_WRITE");
  renames.fail_at = number_from("HDAS_FAIL_RENAME");
}

int counting_main(int argc, char** argv, char** environment) {
  armed = true;
  const int status = real_main(argc, argv, environment);
  armed = false;
  if (const char* path = std::getenv("HDAS_FAULT_COUNTS")) {
    const int file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0) {
      dprintf(file, "%lu %lu %lu\n", allocations.calls, writes.calls, renames.calls);
      ::close(file);
    }
  }
  return status;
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

int rename(const char* from, const char* to) {
  if (renames.fails()) {
    errno = EIO;
    return -1;
  }
  return real_rename(from, to);
}

}  // extern "C"
