/*
 * Prints the banner on every run, then gives the arguments to the first reader that claims them:
 * the instruction reference, the help or version text, or the option parser, which leads to the
 * assembly.
 */
#include "driver/run.h"

#include <string>

#include "common/banner.h"
#include "driver/assembler.h"
#include "driver/instruction_reference.h"
#include "driver/options.h"
#include "driver/usage.h"

namespace hdas {

int run_assembler(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* errors) {
  std::fprintf(out, "%s%s\n", BannerText.data(), RevisionText.data());
  if (wants_instruction_reference(arguments)) {
    return run_instruction_reference(arguments, out, errors);
  }
  if (const std::string text = informational_text(arguments); !text.empty()) {
    std::fwrite(text.data(), 1, text.size(), out);
    return 0;
  }
  const ParseOutcome outcome = parse_command_line(arguments);
  if (!outcome.accepted) {
    // The message is a string_view, which need not end in NUL, so it is written by its size.
    std::fwrite(outcome.message.data(), 1, outcome.message.size(), out);
    report_command_line_error(errors, outcome.explanation);
    return 1;
  }
  return assemble_file(outcome.command_line.options, outcome.command_line.set_symbols, out, errors);
}

}  // namespace hdas
