#include <cstdio>
#include <new>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "simulator/run.h"

// The state on standard output is the result: when it could not be written, the run is
// no success, and standard error names the reason.
int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  int status = 1;
  try {
    status = hdas::sim::run_simulator(arguments, stdout, stderr);
  } catch (const std::bad_alloc&) {
    std::fputs("hd61700-run: out of memory\n", stderr);
  }
  return hdas::check_console(stdout, stderr, "hd61700-run", status);
}
