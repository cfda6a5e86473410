#include <cstdio>
#include <new>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "disassembler/run.h"
#include "output/temporary_files.h"

// The source on standard output is the result: when it could not be written (a full
// disk, a closed pipe), the run is no success, and standard error names the reason.
int main(int argc, char** argv) {
  // A source written with -o goes through a temporary file that a signal must not leave.
  hdas::prepare_output_signals();
  int status = 1;
  try {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    status = hdas::dis::run_disassembler(arguments, stdout, stderr);
  } catch (const std::bad_alloc&) {
    std::fputs("hd61700-dis: out of memory\n", stderr);
  }
  return hdas::check_console(stdout, stderr, "hd61700-dis", status);
}
