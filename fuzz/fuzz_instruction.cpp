// One instruction line through classification, template matching and encoding, in both
// passes, as statement processing runs it: the line stands in a small program with a
// label before and after it, so that jumps reach both ways. Use with instruction.dict.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "source/statement.h"

namespace {

constexpr std::string_view Before = " ORG &H1000\nBACK: NOP\nN: EQU 5\n";
constexpr std::string_view After = "\nFWD: DB 0\n";

// Both passes share the symbols and the context, as a run does; each starts with a fresh
// pass state and a rewound source.
void run_pass(hdas::StatementContext& context, hdas::Pass pass) {
  context.begin_pass(pass, {});
  hdas::Statement statement;
  for (int line = 0; line < 16; ++line) {
    statement.clear(context.location.location_counter);
    hdas::SourceLine source_line;
    hdas::Error e = hdas::read_line(context, source_line);
    if (e == hdas::Ok) e = hdas::process_statement(context, statement, source_line);
    if (e != hdas::Ok) return;  // the first error stops a run
    if (source_line.kind == hdas::SourceLine::Kind::MainEnded) return;
    if (pass == hdas::Pass::Second &&
        hdas::encode_statement(context, statement, line % 2 == 1) != hdas::Ok) {
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  line = line.substr(0, line.find_first_of(std::string_view("\n\x1a", 2)));
  if (line.size() > 255) return 0;
  std::string text(Before);
  text += line;
  text += After;
  hdas::SymbolTable symbols;
  hdas::SourceStack sources;
  sources.main.bytes.assign(text.begin(), text.end());
  hdas::StatementContext context{symbols, sources};
  run_pass(context, hdas::Pass::First);
  run_pass(context, hdas::Pass::Second);
  return 0;
}
