#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "disassembler/run.h"

// The source on standard output is the result: when it could not be written (a full
// disk, a closed pipe), the run is no success, and standard error names the reason.
int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  int status = hdas::dis::run_disassembler(arguments, stdout, stderr);
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (!flushed || std::ferror(stdout) != 0) {
    const int reason = !flushed && errno != 0 ? errno : EIO;
    std::fprintf(stderr, "hd61700-dis: standard output: %s\n", std::strerror(reason));
    if (status == 0) status = 1;
  }
  return status;
}
