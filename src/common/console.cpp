#include "common/console.h"

#include <cerrno>

#include "common/system_reason.h"

namespace hdas {

int check_console(std::FILE* out, std::FILE* errors, std::string_view program, int status) {
  errno = 0;
  const bool flushed = std::fflush(out) == 0;
  if (flushed && std::ferror(out) == 0) return status;
  // An earlier write that failed leaves the error flag, not always the reason.
  const int reason = !flushed && errno != 0 ? errno : EIO;
  std::fprintf(errors, "%.*s: standard output: %s\n", static_cast<int>(program.size()),
               program.data(), system_reason(reason).c_str());
  return status != 0 ? status : 1;
}

}  // namespace hdas
