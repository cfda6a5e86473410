#include "output/replacement.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>
#if defined(__unix__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "output/temporary_files.h"

namespace hdas {
namespace {

std::FILE* open_in_place(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr && errno == ENOMEM) throw std::bad_alloc();
  return file;
}

#if defined(__unix__)
// The name of the n-th try: the output's name with the process number and n added, so
// that runs at the same time in one directory never pick the same one.
std::unique_ptr<char[]> temporary_name(const std::string& name, int attempt) {
  const std::string text =
      name + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
  auto copy = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  return copy;
}

// Why no new file can be made beside a name that may itself still be written: the
// directory refuses new entries, or the longer name is too long.
bool directory_refuses(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG;
}

// A new temporary file for `name`, open for writing and tracked; -1 (errno set) when none
// can be made.
int create_temporary(const std::string& name, std::unique_ptr<char[]>& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::unique_ptr<char[]> candidate = temporary_name(name, attempt);
    const SignalsHeld held;
    const int descriptor = ::open(candidate.get(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    if (!track_temporary(candidate.get())) {
      ::close(descriptor);
      ::unlink(candidate.get());
      errno = EPERM;  // written in place instead
      return -1;
    }
    temporary = std::move(candidate);
    return descriptor;
  }
  return -1;
}

// Opens a temporary file for a name that is a regular file (`status` describes it) or is
// not in use (`status` null). True when that is settled, the file open or, with `file`
// null, failed; false when the output is to be written in place instead.
bool open_temporary(const std::string& name, const struct stat* status, OutputTarget& target) {
  const int descriptor = create_temporary(name, target.temporary);
  if (descriptor < 0) {
    if (errno == ENOMEM) throw std::bad_alloc();
    // Any other failure to make a file there (a full disk, say) fails the output: writing
    // in place could then destroy the old file.
    return !directory_refuses(errno);
  }
  // A file system without modes refuses fchmod: there the output is written in place.
  if (status == nullptr || ::fchmod(descriptor, status->st_mode & 07777) == 0) {
    target.file = ::fdopen(descriptor, "wb");
    if (target.file != nullptr) return true;
  }
  const int error = errno;
  ::close(descriptor);
  abandon_output(target);
  if (error == ENOMEM) throw std::bad_alloc();
  return false;
}
#endif

}  // namespace

OutputTarget open_output(const std::string& name) {
  OutputTarget target;
#if defined(__unix__)
  struct stat status {};
  const bool exists = ::lstat(name.c_str(), &status) == 0;
  if (exists ? S_ISREG(status.st_mode) : errno == ENOENT) {
    // Today's answer for a file that may not be written: replacing it would succeed.
    if (exists && ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) return target;
    if (open_temporary(name, exists ? &status : nullptr, target)) return target;
  }
#endif
  target.file = open_in_place(name);
  return target;
}

bool replace_output(OutputTarget& target, const std::string& name) {
  if (!target.temporary) return true;
  // No fsync first: what this protects against is the run's own failures and other runs
  // (a full disk, no memory, a signal, two runs at once), which the complete, checked
  // close already covers. A crash of the whole system is the file system's to survive,
  // and every output can be made again from the source.
  const bool renamed = std::rename(target.temporary.get(), name.c_str()) == 0;
  if (!renamed) std::remove(target.temporary.get());
  untrack_temporary(target.temporary.get());
  target.temporary.reset();
  return renamed;
}

void abandon_output(OutputTarget& target) {
  if (!target.temporary) return;
  std::remove(target.temporary.get());
  untrack_temporary(target.temporary.get());
  target.temporary.reset();
}

}  // namespace hdas
