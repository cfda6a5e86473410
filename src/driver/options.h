#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/dialect.h"
#include "common/errors.h"
#include "output/object_text.h"
#include "source/set_symbol.h"
#include "symbols/symbol_table.h"

namespace hdas {

struct Options {
  Dialect dialect = Dialect::AI;
  bool word_mode = false;
  bool relocation = false;
  bool tab_listing = false;
  bool level_default = true;  // LEVEL at the start of each pass; /n clears it
  OutputFormat output_format = OutputFormat::Basic;
  // Further outputs, each written after a complete run: /b the raw image (.bin), /h the
  // image as Intel HEX (.hex), /y the symbol file (.sym), /d the make dependencies (.d).
  bool raw_image = false;
  bool intel_hex = false;
  bool symbol_file = false;
  bool dependency_file = false;
  // /g: diagnostics for editors and build tools on standard error, besides the console.
  bool diagnostics = false;
  // /i DIR, in command-line order: where #INCLUDE and #INCBIN names are also looked for.
  std::vector<std::string> search_dirs;
  bool target_name_given = false;
  std::string target_name;  // the /O argument as typed, else derived from the source name
  std::string source_name;
};

inline constexpr std::size_t MaxSetSymbols = 8;
inline constexpr int MaxArguments = 16;  // the program's own name included

struct CommandLine {
  Options options;
  std::vector<SetSymbol> set_symbols;  // at most MaxSetSymbols, in command-line order
};

// The command line read into options, or the message that rejects it (the run then
// ends with status 1).
struct ParseOutcome {
  bool accepted = false;
  CommandLine command_line;
  std::string_view message;  // the console's
  std::string explanation;   // for standard error: what is wrong, naming the argument
};

// `arguments` holds the program's own name first, as main receives it.
ParseOutcome parse_command_line(std::span<const std::string_view> arguments);

// True when one of the definitions stored so far has exactly this name.
bool set_name_taken(std::span<const SetSymbol> set_symbols, std::string_view name);

// "hd61700-as: TEXT (hd61700-as --help lists the options)" on `errors`: the line that
// explains a rejected command line, with or without /g.
void report_command_line_error(std::FILE* errors, std::string_view text);

// Defines the numeric command-line symbols before the first pass; a definition whose
// value names a symbol waits for the EQU that defines that symbol. On failure prints
// "Invalid /SET name." on the console and the definition's fault on `errors`, and
// returns the failing check's error. Throws std::bad_alloc when there is no memory for a
// symbol.
Error enter_set_symbols(std::span<const SetSymbol> set_symbols, SymbolTable& symbols,
                        std::FILE* console, std::FILE* errors);

}  // namespace hdas
