#if defined(__unix__)
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "common/banner.h"
#include "common/console.h"
#include "driver/assembler.h"
#include "driver/instruction_reference.h"
#include "driver/messages.h"
#include "driver/options.h"
#include "driver/usage.h"
#include "output/temporary_files.h"

namespace {

int run(const std::vector<std::string_view>& arguments) {
  std::printf("%s%s\n", hdas::BannerText.data(), hdas::RevisionText.data());
  if (hdas::wants_instruction_reference(arguments)) {
    return hdas::run_instruction_reference(arguments, stdout, stderr);
  }
  if (const std::string text = hdas::informational_text(arguments); !text.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  const hdas::ParseOutcome outcome = hdas::parse_command_line(arguments);
  if (!outcome.accepted) {
    std::fwrite(outcome.message.data(), 1, outcome.message.size(), stdout);
    hdas::report_command_line_error(stderr, outcome.explanation);
    return 1;
  }
  return hdas::assemble_file(outcome.command_line.options, outcome.command_line.set_symbols, stdout,
                             stderr);
}

}  // namespace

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
    status = run(std::vector<std::string_view>(argv, argv + argc));
  } catch (const std::bad_alloc&) {
    // Before any file is touched (the run itself answers for its own files).
    std::fwrite(hdas::OutOfMemory.data(), 1, hdas::OutOfMemory.size(), stdout);
  }
  return hdas::check_console(stdout, stderr, "hd61700-as", status);
}
