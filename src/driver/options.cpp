/*
 * Reads the command line into options and NAME=VALUE definitions, and enters those definitions
 * into the symbol table as a separate, later step. Parsing is one pass that stops at the first
 * argument it cannot take and returns a short console message with a longer explanation. It checks
 * a definition only for shape, length, number and repetition. Whether the name or value is
 * acceptable as a symbol or number is settled on entry, where the table is at hand.
 */
#include "driver/options.h"

#include <new>
#include <optional>

#include "common/messages.h"
#include "symbols/expression.h"

namespace hdas {
namespace {

constexpr std::size_t MaxSetText = 16;

// Options are compared as whole arguments, in exactly these two spellings.
bool is_option(std::string_view argument, std::string_view lower, std::string_view upper) {
  // A mixed spelling such as "/Tab" matches nothing, falls through to the definitions and is
  // refused there as an unknown option.
  return argument == lower || argument == upper;
}

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// Why a command line is refused: the console's message and the explanation for standard
// error; no message when the argument is taken.
struct Rejection {
  std::string_view message;
  std::string explanation;
};

// NAME=VALUE, split at the last "=". `after_set`: the argument follows /SET, so it cannot
// be meant as an option.
Rejection add_definition(std::string_view argument, std::vector<SetSymbol>& symbols,
                         bool after_set) {
  // "A=B=1" splits into the name "A=B" and the value "1".
  const std::size_t equals = argument.rfind('=');
  if (equals == std::string_view::npos) {
    // Only an argument without "=" can be called an unknown option; "/x=1" goes on as a definition
    // of "/x".
    if (!after_set && (argument.starts_with('/') || argument.starts_with('-'))) {
      return {InvalidParameters, "unknown option " + quoted(argument)};
    }
    return {InvalidParameters,
            quoted(argument) +
                (after_set ? " is not NAME=VALUE" : " is neither an option nor NAME=VALUE")};
  }
  const std::string_view name = argument.substr(0, equals);
  std::string_view value = argument.substr(equals + 1);
  if (name.size() > MaxSetText || value.size() > MaxSetText) {
    return {InvalidSetName, quoted(argument) + ": the " +
                                (name.size() > MaxSetText ? "name" : "value") +
                                " has more than 16 characters"};
  }
  // Tested before the entry is added, so a full list refuses the next definition and never grows
  // past the limit.
  if (symbols.size() == MaxSetSymbols) {
    return {TooManySetDefinitions,
            quoted(argument) + " is one NAME=VALUE too many: at most 8 are taken"};
  }
  // Both parts are compared as typed. A lone "=" also lands here, with two empty parts, and needs
  // its own wording.
  if (name == value) {
    return {InvalidSetName,
            name.empty() ? quoted(argument) + " names nothing"
                         : quoted(argument) + " defines " + std::string(name) + " as itself"};
  }
  // The comparison is exact, so "A=1" and "a=2" both pass this test.
  if (set_name_taken(symbols, name)) {
    return {InvalidSetName, quoted(argument) + " defines " + std::string(name) + " a second time"};
  }
  SetSymbol entry{std::string(name), std::string(value)};
  // "0x1F" is stored as "&H1F". Both prefixes have two characters, so the length checked above
  // still holds; messages on entry quote the "&H" form.
  if (value.starts_with("0x") || value.starts_with("0X")) entry.value_text.replace(0, 2, "&H");
  symbols.push_back(std::move(entry));
  return {};
}

// What is wrong with a definition that fails its check when it is entered.
std::string entered_fault(const SetSymbol& entry, bool value_is_number) {
  // Which side is at fault follows from the order of checks on entry: with a numeric value only
  // the name can have failed, otherwise only the value text was looked at.
  if (value_is_number) {
    if (entry.name.empty()) return quoted("=" + entry.value_text) + " has no name before the '='";
    return quoted(entry.name) + " is not a name for NAME=VALUE";
  }
  const std::string argument = quoted(entry.name + "=" + entry.value_text);
  if (entry.value_text.empty()) return argument + " has no value after the '='";
  return argument + ": " + quoted(entry.value_text) + " is neither a number of 16 bits nor a name";
}

}  // namespace

bool set_name_taken(std::span<const SetSymbol> set_symbols, std::string_view name) {
  for (const SetSymbol& entry : set_symbols) {
    if (entry.name == name) return true;
  }
  return false;
}

ParseOutcome parse_command_line(std::span<const std::string_view> arguments) {
  ParseOutcome outcome;
  // Options read before the fault stay in the outcome, so a caller must go by `accepted`, which is
  // set only after the whole loop.
  auto reject = [&outcome](Rejection rejection) {
    outcome.message = rejection.message;
    outcome.explanation = std::move(rejection.explanation);
    return outcome;
  };
  // The size includes the program name at index 0. The element at MaxArguments is therefore the
  // first one too many, and it exists whenever this test holds.
  if (arguments.size() > static_cast<std::size_t>(MaxArguments)) {
    return reject({InvalidParameters, "too many arguments: at most 15 are taken, and " +
                                          quoted(arguments[MaxArguments]) + " is the 16th"});
  }
  if (arguments.size() < 2) return reject({InvalidSourceFileName, "no source file given"});

  Options& o = outcome.command_line.options;
  // The second argument is taken as the source name whatever it looks like, even if it starts with
  // "/".
  o.source_name = arguments[1];
  std::vector<SetSymbol>& set_symbols = outcome.command_line.set_symbols;
  for (std::size_t i = 2; i < arguments.size(); ++i) {
    const std::string_view a = arguments[i];
    if (const std::optional<Dialect> dialect = dialect_option(a)) {
      o.dialect = *dialect;
    } else if (is_option(a, "/w", "/W")) {
      o.word_mode = true;
    } else if (is_option(a, "/r", "/R")) {
      o.relocation = true;
    } else if (is_option(a, "/tab", "/TAB")) {
      o.tab_listing = true;
    } else if (is_option(a, "/n", "/N")) {
      o.level_default = false;
    } else if (is_option(a, "/p", "/P")) {
      // The three format options write the same field, so the last one wins: "/p /q" selects Ql.
      o.output_format = OutputFormat::Pbf;
    } else if (is_option(a, "/q", "/Q")) {
      o.output_format = OutputFormat::Ql;
    } else if (is_option(a, "/s", "/S")) {
      o.output_format = OutputFormat::Pascal;
    } else if (is_option(a, "/b", "/B")) {
      o.raw_image = true;
    } else if (is_option(a, "/h", "/H")) {
      o.intel_hex = true;
    } else if (is_option(a, "/y", "/Y")) {
      o.symbol_file = true;
    } else if (is_option(a, "/d", "/D")) {
      o.dependency_file = true;
    } else if (is_option(a, "/g", "/G")) {
      o.diagnostics = true;
    } else if (is_option(a, "/i", "/I")) {
      // Any text is a directory, also one that starts with "/" (an absolute one).
      if (i + 1 == arguments.size()) {
        return reject({InvalidIParameters, std::string(a) + " needs a directory"});
      }
      // The increment consumes the directory so that the loop does not read it as an option.
      // Repeated options add directories in the order given.
      o.search_dirs.emplace_back(arguments[++i]);
    } else if (is_option(a, "/o", "/O")) {
      if (i + 1 == arguments.size()) {
        return reject({InvalidOParameters, std::string(a) + " needs a file name"});
      }
      // Unlike a directory, a target name may not begin with "/": in "/o /r" the name was left
      // out, and "/r" must not become the target.
      if (arguments[i + 1].starts_with('/')) {
        return reject({InvalidOParameters, std::string(a) + " needs a file name, and " +
                                               quoted(arguments[i + 1]) + " begins with '/'"});
      }
      o.target_name = arguments[++i];
      o.target_name_given = true;
    } else if (is_option(a, "/set", "/SET")) {
      if (i + 1 == arguments.size()) {
        return reject({InvalidSetParameters, std::string(a) + " needs NAME=VALUE"});
      }
      // The argument after /SET is a definition in any case, so "/SET /w" is refused rather than
      // switching on word mode.
      if (Rejection r = add_definition(arguments[++i], set_symbols, true); !r.message.empty()) {
        return reject(std::move(r));
      }
    } else if (Rejection r = add_definition(a, set_symbols, false); !r.message.empty()) {
      // Whatever matched no option is tried as a definition, which makes /SET optional for
      // NAME=VALUE.
      return reject(std::move(r));
    }
  }
  outcome.accepted = true;
  return outcome;
}

void report_command_line_error(std::FILE* errors, std::string_view text) {
  std::string line = "hd61700-as: ";
  line += text;
  line += HelpHint;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), errors);
}

Error enter_set_symbols(std::span<const SetSymbol> set_symbols, SymbolTable& symbols,
                        std::FILE* console, std::FILE* errors) {
  // Entries go in by command-line order and the first failure ends the run through them; symbols
  // defined before it stay in the table.
  for (const SetSymbol& entry : set_symbols) {
    std::uint16_t value = 0;
    Error e = Ok;
    // The value decides which side is checked: "FOO=12" checks and defines FOO, while "FOO=BAR"
    // checks only BAR and leaves the table alone.
    const bool is_number = parse_number(entry.value_text, value) == Ok;
    if (is_number) {
      e = check_symbol_name(entry.name);
      if (e == Ok) e = symbols.define_symbol(entry.name, value, SymbolKind::Value);
      // No memory for the symbol: nothing is wrong with the definition.
      if (e == CouldNotDefineLabel) throw std::bad_alloc();
    } else {
      // The value names a symbol: the entry is defined when an EQU defines that symbol.
      e = check_symbol_name(entry.value_text);
    }
    if (e != Ok) {
      // The console gets the fixed message, and the detail goes to the error stream. A name
      // already in the table is worded here because entered_fault sees only the entry and could
      // not tell.
      std::fwrite(InvalidSetName.data(), 1, InvalidSetName.size(), console);
      report_command_line_error(errors, e == LabelAlreadyDefined
                                            ? quoted(entry.name) + " is defined already"
                                            : entered_fault(entry, is_number));
      return e;
    }
  }
  return Ok;
}

}  // namespace hdas
