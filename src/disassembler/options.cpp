/*
 * Turns the arguments into a DisCommandLine in one pass from left to right, stopping at the first
 * error with its message. Options that take a value consume the argument after them, and what is
 * no option becomes the single input file. Numbers and ranges are converted here, but an --entry
 * stays text, because it may be a name that is known only once the symbol file has been read.
 * Nothing here opens a file or compares an address with the program; run_disassembler does that
 * afterwards.
 */
#include "disassembler/options.h"

#include "common/shown_text.h"
#include "disassembler/numbers.h"

namespace hdas::dis {
namespace {

constexpr std::string_view Usage =
    "usage: hd61700-dis FILE [OPTION]...\n"
    "       hd61700-dis --help | --version\n"
    "Writes FILE (a raw image, Intel HEX, or a .bas, .pbf, .ql or .pas object text, told\n"
    "apart by its content) as source that hd61700-as assembles back to the same bytes.\n"
    "  -o FILE            write the source to FILE instead of standard output\n"
    "  --org ADDRESS      address of a raw image or a .pas text (default 0)\n"
    "  --raw              read FILE as a raw image even when it looks like a text\n"
    "  --word             the program was assembled with /w (word mode)\n"
    "  --dialect ai|kc|eu mnemonics of the source (default ai)\n"
    "  --symbols FILE     label names from a symbol file of hd61700-as /y\n"
    "  --no-data-labels   no labels for the 16-bit operands of LDW and PRE\n"
    "  --data START-END   bytes START to END as DB lines (may be repeated)\n"
    "  --addresses        each line's address and bytes as a trailing comment\n"
    "The code is found by following the jumps and calls from the execute address (the\n"
    "first address without one); the bytes it does not reach are written as data.\n"
    "  --entry ADDRESS    code starts here too, such as a target of a jump table; or a\n"
    "                     name of the --symbols file (may be repeated)\n"
    "  --code START-END   bytes START to END as instructions (may be repeated)\n"
    "  --no-trace         every byte outside --data as instructions, one after the other\n"
    "  --tables           words that hold the address of a label as DW lines\n"
    "  --specific         $SX, $SY, $SZ always, not $31, $30, $0 for the same bytes\n"
    "  --stats            how the bytes were split, on standard error\n"
    "Addresses are decimal, 0x1F00 or &H1F00 (word addresses in word mode).\n";

// Reads "0x100-0x1FF" as 0100h and 01FFh. Empty text, a missing dash or a half that parse_address
// refuses gives false and leaves `out` as it was. Which end is larger is not compared here:
// run_disassembler hands the ranges to check_data_ranges and check_code_ranges once the program is
// loaded.
bool parse_range(std::string_view text, AddressRange& out) {
  // The separator is the "-" after the first character, so that neither half is empty.
  const std::size_t dash = text.find('-', 1);
  if (dash == std::string_view::npos) return false;
  const auto first = parse_address(text.substr(0, dash));
  const auto last = parse_address(text.substr(dash + 1));
  if (!first || !last) return false;
  out = {*first, *last};
  return true;
}

}  // namespace

std::string_view dis_usage_text() {
  return Usage;
}

bool parse_dis_command_line(std::span<const std::string_view> arguments, DisCommandLine& out,
                            std::string& message) {
  // Clears what an earlier call may have left, so that repeated options and the lists start from
  // the defaults.
  out = DisCommandLine{};
  DisOptions& o = out.options;
  // A flag of its own rather than a test for an empty o.input, so that an empty argument counts as
  // an input file too.
  bool have_input = false;
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view a = arguments[i];
    // Takes the next argument and moves the loop's index past it, so it must be called at most
    // once for an option. The argument is taken whatever it looks like: in "-o --help" the file
    // name is "--help". At the end of the list the message names the option and what it needs.
    const auto value = [&](std::string_view what) -> std::optional<std::string_view> {
      if (i + 1 >= arguments.size()) {
        message = std::string(a) + " needs " + std::string(what);
        return std::nullopt;
      }
      return arguments[++i];
    };
    // Ends the pass at once, so no input file is needed and later arguments are not looked at; an
    // error before this one has already been returned.
    if (!options_end && (a == "--help" || a == "--version")) {
      out.action = a == "--help" ? DisCommandLine::Action::Help : DisCommandLine::Action::Version;
      return true;
    }
    if (!options_end && a == "--") {
      // From here on each test for an option fails, and a name such as "-x.bin" can be the input
      // file.
      options_end = true;
    } else if (!options_end && a == "-o") {
      const auto v = value("a file name");
      if (!v) return false;
      // A second -o is refused, while a repeated --org or --dialect replaces the earlier value.
      if (o.output) {
        message = "-o given twice";
        return false;
      }
      o.output = std::string(*v);
    } else if (!options_end && a == "--org") {
      const auto v = value("an address");
      if (!v) return false;
      const auto address = parse_address(*v);
      if (!address) {
        message =
            "--org " + shown_text(*v) + ": not an address from 0 to 65535 (decimal, 0x.. or &H..)";
        return false;
      }
      o.load.org = *address;
    } else if (!options_end && a == "--raw") {
      o.load.raw = true;
    } else if (!options_end && a == "--word") {
      o.load.word_mode = true;
    } else if (!options_end && a == "--dialect") {
      const auto v = value("ai, kc or eu");
      if (!v) return false;
      const std::optional<Dialect> dialect = dialect_named(*v);
      if (!dialect) {
        message = "--dialect " + shown_text(*v) + ": not ai, kc or eu";
        return false;
      }
      o.dialect = *dialect;
    } else if (!options_end && a == "--symbols") {
      const auto v = value("a file name");
      if (!v) return false;
      if (o.symbols) {
        message = "--symbols given twice";
        return false;
      }
      o.symbols = std::string(*v);
    } else if (!options_end && a == "--no-data-labels") {
      o.data_labels = false;
    } else if (!options_end && (a == "--data" || a == "--code")) {
      const auto v = value("a range START-END");
      if (!v) return false;
      // --data and --code share the parsing and differ only in the list that receives the range,
      // in the order given.
      AddressRange range;
      if (!parse_range(*v, range)) {
        message = std::string(a) + " " + shown_text(*v) +
                  ": not a range START-END of addresses (decimal, 0x.. or &H..)";
        return false;
      }
      (a == "--data" ? o.data : o.code).push_back(range);
    } else if (!options_end && a == "--entry") {
      const auto v = value("an address or a label");
      if (!v) return false;
      // Not checked here: run_disassembler tries it as an address and then as a symbol name.
      o.entries.emplace_back(*v);
    } else if (!options_end && a == "--no-trace") {
      o.trace = false;
    } else if (!options_end && a == "--tables") {
      o.tables = true;
    } else if (!options_end && a == "--specific") {
      o.specific = true;
    } else if (!options_end && a == "--stats") {
      o.stats = true;
    } else if (!options_end && a == "--addresses") {
      o.addresses = true;
    } else if (!options_end && a.size() > 1 && a[0] == '-') {
      // A lone "-" does not come here, since the test asks for more than one character; it is
      // taken as the input file.
      message = "unknown option " + shown_text(a);
      return false;
    } else if (have_input) {
      message = "more than one input file (" + shown_text(o.input, WholeText) + ", " +
                shown_text(a, WholeText) + ")";
      return false;
    } else {
      o.input = std::string(a);
      have_input = true;
    }
  }
  // Asked only after the whole list, because the file may stand before, between or after the
  // options.
  if (!have_input) {
    message = "no input file";
    return false;
  }
  return true;
}

}  // namespace hdas::dis
