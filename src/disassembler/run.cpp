/*
 * Carries one run from the command line to the written source and returns the exit status, 0 or 1.
 * It parses the options, loads the input into a Program, checks the ranges against it, reads the
 * symbol file, resolves the entries and then disassembles. The order matters: ranges and entries
 * can be checked only against a loaded program, and entries may be names of the symbol file. Each
 * failure reports its reason on the error stream and returns before any source is written, except
 * a failure of the final write itself.
 */
#include "disassembler/run.h"

#include <string>

#include "common/banner.h"
#include "common/file_identity.h"
#include "common/shown_text.h"
#include "disassembler/disassembler.h"
#include "disassembler/files.h"
#include "disassembler/input.h"
#include "disassembler/numbers.h"
#include "disassembler/options.h"

namespace hdas::dis {
namespace {

const std::string Me = "hd61700-dis";

// The text goes in as an argument, not as the format, so a percent sign in a file name is printed
// as it is.
void say(std::FILE* errors, const std::string& text) {
  std::fprintf(errors, "%s\n", text.c_str());
}

// A file named in a message, as a location: never cut.
std::string named(const std::string& file) {
  return shown_text(file, WholeText);
}

std::string at_line(const std::string& file, std::size_t line) {
  return line == 0 ? named(file) : named(file) + ":" + std::to_string(line);
}

// The name of a file without its directories.
std::string file_part(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The source name the opening comment gives: the -o file's, else the input's with the
// extension ".asm".
std::string source_name(const DisOptions& options) {
  // Only the last extension is replaced: "dir/game.v2.bin" gives "game.v2.asm". The directories
  // are cut first, so a dot in them is not taken for an extension, and a leading dot is kept:
  // ".rom" gives ".rom.asm".
  if (options.output) return file_part(*options.output);
  std::string name = file_part(options.input);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot != 0) name.resize(dot);
  return name + ".asm";
}

// The address of an --entry: a number, or a name of the symbol file (its first
// definition); false with the message for neither.
bool entry_address(std::string_view text, const DisOptions& o, std::span<const SymbolName> symbols,
                   std::uint16_t& out, std::string& message) {
  // The number is tried first, so a symbol whose name reads as an address cannot be reached by
  // that name.
  if (const auto address = parse_address(text)) {
    out = *address;
    return true;
  }
  for (const SymbolName& s : symbols) {
    if (s.name == text) {
      out = s.value;
      return true;
    }
  }
  message = "--entry " + std::string(text) + ": not an address (decimal, 0x.. or &H..)";
  message += o.symbols ? ", nor a name of " + *o.symbols : ", and no --symbols file names it";
  return false;
}

}  // namespace

int run_disassembler(std::span<const std::string_view> arguments, std::FILE* output,
                     std::FILE* errors) {
  DisCommandLine command;
  std::string message;
  if (!parse_dis_command_line(arguments, command, message)) {
    say(errors, Me + ": error: " + message + " (" + Me + " --help lists the options)");
    return 1;
  }
  if (command.action == DisCommandLine::Action::Help) {
    std::fwrite(dis_usage_text().data(), 1, dis_usage_text().size(), output);
    return 0;
  }
  if (command.action == DisCommandLine::Action::Version) {
    std::fprintf(output, "%s %s\n", Me.c_str(), std::string(VersionText).c_str());
    return 0;
  }
  const DisOptions& o = command.options;
  // Compared before anything is read or written, since writing the source would destroy the
  // program or symbol file it comes from.
  if (o.output &&
      (same_file(*o.output, o.input) || (o.symbols && same_file(*o.output, *o.symbols)))) {
    say(errors, Me + ": error: -o " + named(*o.output) + " would overwrite an input file");
    return 1;
  }

  FileBytes content;
  std::string reason;
  if (!read_input_file(o.input, content, reason)) {
    say(errors, Me + ": " + named(o.input) + ": " + reason);
    return 1;
  }
  Program program;
  LoadFailure failure;
  if (!load_program(text_of(content), o.load, program, failure)) {
    // A file that is no program at all is reported without a line; otherwise the message points at
    // the line where reading failed.
    say(errors, failure.not_a_program
                    ? Me + ": " + o.input + ": " + failure.message
                    : at_line(o.input, failure.line) + ": error: " + failure.message);
    return 1;
  }

  DisassemblyOptions options;
  options.dialect = o.dialect;
  options.data_labels = o.data_labels;
  options.addresses = o.addresses;
  options.data = o.data;
  options.trace = o.trace;
  options.code = o.code;
  options.tables = o.tables;
  options.specific = o.specific;
  options.source_name = source_name(o);
  options.input_name = file_part(o.input);
  // The data ranges come first because the check of the code ranges takes them as well. Whichever
  // fails leaves its reason in `message`.
  if (!check_data_ranges(program, options.data, message) ||
      !check_code_ranges(program, options.code, options.data, message)) {
    say(errors, Me + ": error: " + message);
    return 1;
  }
  // Read before the entries are resolved, which look their names up in options.symbols. Without
  // --symbols that list stays empty and an entry must be a number.
  if (o.symbols) {
    FileBytes symbols;
    if (!read_input_file(*o.symbols, symbols, reason)) {
      say(errors, Me + ": " + named(*o.symbols) + ": " + reason);
      return 1;
    }
    SymbolFileFailure symbol_failure;
    if (!read_symbol_names(text_of(symbols), options.symbols, symbol_failure)) {
      say(errors, at_line(*o.symbols, symbol_failure.line) + ": error: " + symbol_failure.message);
      return 1;
    }
  }
  for (const std::string& text : o.entries) {
    std::uint16_t address = 0;
    // The order of the two calls counts: entry_address sets the address that check_entry then
    // tests against the program and the data ranges.
    if (!entry_address(text, o, options.symbols, address, message) ||
        !check_entry(program, address, options.data, message)) {
      say(errors, Me + ": error: " + message);
      return 1;
    }
    options.entries.push_back(address);
  }

  const InstructionForms forms(o.dialect);
  const Disassembly result = disassemble(program, options, forms);
  // Notes are warnings and leave the exit status at 0. With --symbols they are headed by the
  // symbol file's name.
  for (const std::string& note : result.notes) {
    say(errors, (o.symbols ? named(*o.symbols) : Me) + ": warning: " + note);
  }
  if (o.output) {
    if (!write_whole_file(*o.output, result.text, reason)) {
      say(errors, Me + ": " + named(*o.output) + ": " + reason);
      return 1;
    }
  } else {
    // The result of this write is not looked at here; main hands the stream and the status to
    // check_console.
    std::fwrite(result.text.data(), 1, result.text.size(), output);
  }
  // Goes to the error stream, so that it does not mix with a source on standard output.
  if (o.stats) say(errors, Me + ": " + result.split);
  return 0;
}

}  // namespace hdas::dis
