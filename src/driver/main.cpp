#if defined(__unix__)
#include <unistd.h>
#endif

#include <cstdio>
#include <new>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/messages.h"
#include "driver/run.h"
#include "output/temporary_files.h"

int main(int argc, char** argv) {
  hdas::prepare_output_signals();
#if defined(__unix__)
  // The console's buffer is not taken from the heap, where the C library would quietly
  // write unbuffered when there is no memory: a failing allocation is always the run's
  // own, and reported. Buffered as the library would buffer it.
  static char console_buffer[BUFSIZ];
  std::setvbuf(stdout, console_buffer, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF,
               sizeof console_buffer);
#endif
  int status = 1;
  try {
    status = hdas::run_assembler(std::vector<std::string_view>(argv, argv + argc), stdout, stderr);
  } catch (const std::bad_alloc&) {
    // Before any file is touched (the run itself answers for its own files).
    std::fwrite(hdas::OutOfMemory.data(), 1, hdas::OutOfMemory.size(), stdout);
  }
  return hdas::check_console(stdout, stderr, "hd61700-as", status);
}
