/*
 * Turns the words of the command line into a CommandLine and stops at the first word it cannot
 * place, with a message. parse_command_line handles the image and the options of the program
 * itself, and passes each option of a run, with the word after it, to collect_run_arguments, which
 * can also read a whole list of such options. Values stay as text here: only the presence of a
 * value is checked, not its form, and resolve_run turns them into numbers and addresses later.
 */
#include "simulator/options.h"

#include <algorithm>
#include <array>

#include "common/shown_text.h"

namespace hdas::sim {
namespace {

constexpr std::string_view Usage =
    "usage: hd61700-run IMAGE [OPTION]...\n"
    "       hd61700-run IMAGE --tests FILE [OPTION]...\n"
    "       hd61700-run --help | --version\n"
    "Runs a routine of IMAGE (a raw image, Intel HEX, or a .bas, .pbf, .ql or .pas object\n"
    "text, told apart by its content) as the machine's BASIC calls it, and prints how the\n"
    "run ended and the registers and flags.\n"
    "  --org ADDR            address of a raw image or a .pas text (default 0)\n"
    "  --raw                 read IMAGE as a raw image even when it looks like a text\n"
    "  --symbols FILE        labels from a symbol file of hd61700-as /y (for any ADDR)\n"
    "  --call ADDR           start there (default: the execute address, else the first byte)\n"
    "  --until ADDR          also end when the next instruction is at ADDR (repeatable)\n"
    "  --max-steps N         end after N instructions, status 3 (default 100000000)\n"
    "  --stub ADDR           a call to ADDR returns at once (repeatable)\n"
    "  --reg NAME=V[,V]...   set $N (and the registers after it) or IX, SX, PE ...\n"
    "  --mem ADDR=V[,V]...   bytes in memory before the run\n"
    "  --mem-file ADDR=FILE  a file's bytes in memory before the run\n"
    "  --dump ADDR,LENGTH    memory after the run, 16 bytes a line\n"
    "  --expect-reg NAME=V[,V]...  --expect-mem ADDR=V[,V]...  --expect-flags F[,F]...\n"
    "                        checked after the run (flags Z C LZ UZ SW APO, NZ NC ... for\n"
    "                        false); an unmet one gives status 4\n"
    "  --trace               each instruction and what it changed, on standard error\n"
    "  --tests FILE          run the cases of FILE, one a line: NAME: OPTIONS...\n"
    "Numbers are decimal, 0x1F00 or &H1F00; status 0 returned or reached, 1 bad input,\n"
    "2 an instruction that cannot run here, 3 the step limit, 4 an expectation unmet.\n";

// The options of a run that take a value, and the one that takes none.
constexpr std::array<std::string_view, 11> RunOptionsWithValue = {
    "--call",     "--until", "--max-steps",  "--stub",       "--reg",         "--mem",
    "--mem-file", "--dump",  "--expect-reg", "--expect-mem", "--expect-flags"};

bool takes_value(std::string_view option) {
  return std::find(RunOptionsWithValue.begin(), RunOptionsWithValue.end(), option) !=
         RunOptionsWithValue.end();
}

}  // namespace

std::string_view usage_text() {
  return Usage;
}

// Appends to `out` without clearing it, so parse_command_line can call it once for each option and
// keep their order. On failure the pairs collected before the bad word stay in `out`.
bool collect_run_arguments(std::span<const std::string_view> words, std::vector<RunArgument>& out,
                           std::string& message) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view w = words[i];
    if (!takes_value(w)) {
      message = "unknown option " + shown_text(w);
      return false;
    }
    if (i + 1 >= words.size()) {
      message = std::string(w) + " needs a value";
      return false;
    }
    // The next word is taken as the value whatever it looks like: "--call --until" gives --call
    // the value "--until", which is refused only when the address is resolved.
    out.push_back({std::string(w), std::string(words[++i])});
  }
  return true;
}

bool parse_command_line(std::span<const std::string_view> arguments, CommandLine& out,
                        std::string& message) {
  // A reused `out` must start empty, or an --org left from an earlier call would count as given
  // twice.
  out = CommandLine{};
  bool have_image = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view a = arguments[i];
    // Holds `i` by reference, so taking the value also moves the outer loop past it. A second
    // --org, --symbols or --tests is refused, unlike the options of a run, which may repeat.
    const auto value = [&](std::optional<std::string>& into) {
      if (i + 1 >= arguments.size()) {
        message = std::string(a) + " needs a value";
        return false;
      }
      if (into) {
        message = std::string(a) + " given twice";
        return false;
      }
      into = std::string(arguments[++i]);
      return true;
    };
    // Ends the parse at once: no image is needed and the words after it are not looked at, but a
    // bad word before it has already failed.
    if (a == "--help" || a == "--version") {
      out.action = a == "--help" ? CommandLine::Action::Help : CommandLine::Action::Version;
      return true;
    }
    if (a == "--org") {
      if (!value(out.org)) return false;
    } else if (a == "--symbols") {
      if (!value(out.symbols)) return false;
    } else if (a == "--tests") {
      if (!value(out.tests)) return false;
    } else if (a == "--raw") {
      out.raw = true;
    } else if (a == "--trace") {
      out.trace = true;
    } else if (takes_value(a)) {
      // Passes the option and at most one word after it. With 5 arguments and i = 4, min(2, 1)
      // keeps the span inside the list, and the callee then reports the missing value.
      if (!collect_run_arguments(
              arguments.subspan(i, std::min<std::size_t>(2, arguments.size() - i)), out.run,
              message)) {
        return false;
      }
      // The callee advanced only its own index. For "prog.bin --call 0x100", i goes from 1 to 2
      // here and the loop moves it to 3.
      ++i;
    } else if (a.size() > 1 && a[0] == '-' && have_image) {
      message = "unknown option " + shown_text(a);
      return false;
    } else if (have_image) {
      message =
          "more than one image (" + shown_text(out.image, WholeText) + ", " + shown_text(a) + ")";
      return false;
    } else if (a.size() > 1 && a[0] == '-') {
      // The hint is for an unknown option before the image; known options are accepted on either
      // side of it. A lone "-" has size 1 and so counts as an image name.
      message = "unknown option " + shown_text(a) + " (the image comes first)";
      return false;
    } else {
      out.image = std::string(a);
      have_image = true;
    }
  }
  if (!have_image) {
    message = "no image";
    return false;
  }
  return true;
}

}  // namespace hdas::sim
