#include <cstdio>
#include <string_view>
#include <vector>

#include "common/banner.h"
#include "driver/assembler.h"
#include "driver/options.h"

int main(int argc, char** argv) {
  std::printf("%s%s\n", hdas::BannerText.data(), hdas::RevisionText.data());
  const std::vector<std::string_view> arguments(argv, argv + argc);
  const hdas::ParseOutcome outcome = hdas::parse_command_line(arguments);
  if (!outcome.accepted) {
    std::fwrite(outcome.message.data(), 1, outcome.message.size(), stdout);
    return 1;
  }
  return hdas::assemble_file(outcome.command_line.options, outcome.command_line.set_symbols,
                             stdout);
}
