#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/banner.h"
#include "driver/assembler.h"
#include "driver/instruction_reference.h"
#include "driver/options.h"
#include "driver/usage.h"

int main(int argc, char** argv) {
  std::printf("%s%s\n", hdas::BannerText.data(), hdas::RevisionText.data());
  const std::vector<std::string_view> arguments(argv, argv + argc);
  if (hdas::wants_instruction_reference(arguments)) {
    return hdas::run_instruction_reference(arguments, stdout, stderr);
  }
  if (const std::string text = hdas::informational_text(arguments); !text.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;  // a summary that was not written is no success
  }
  const hdas::ParseOutcome outcome = hdas::parse_command_line(arguments);
  if (!outcome.accepted) {
    std::fwrite(outcome.message.data(), 1, outcome.message.size(), stdout);
    return 1;
  }
  return hdas::assemble_file(outcome.command_line.options, outcome.command_line.set_symbols,
                             stdout);
}
