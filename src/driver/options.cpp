/*
 * Reads the command line into Options and a list of symbol definitions, and later enters the
 * numeric definitions into the symbol table. Parsing stops at the first argument it refuses and
 * returns the message without printing it. It checks only the form of a definition; whether the
 * name is a legal symbol is found out in enter_set_symbols, which needs the symbol table and
 * prints its own message.
 */
#include "driver/options.h"

#include <new>

#include "driver/messages.h"
#include "symbols/expression.h"

namespace hdas {
namespace {

// Counted for the name and the value separately: 16 characters are accepted, 17 are refused.
constexpr std::size_t MaxSetText = 16;

// Options are compared as whole arguments, in exactly these two spellings.
bool is_option(std::string_view argument, std::string_view lower, std::string_view upper) {
  // Mixed case such as "/Kc" matches neither spelling. It then falls through to the NAME=VALUE
  // branch and is refused there for want of a "=".
  return argument == lower || argument == upper;
}

// NAME=VALUE, split at the last "="; returns the rejection message or an empty view.
std::string_view add_definition(std::string_view argument, std::vector<SetSymbol>& symbols) {
  // With the last "=" as the split, "A=B=1" gives the name "A=B" and the value "1".
  const std::size_t equals = argument.rfind('=');
  if (equals == std::string_view::npos) return InvalidParameters;
  const std::string_view name = argument.substr(0, equals);
  std::string_view value = argument.substr(equals + 1);
  if (name.size() > MaxSetText || value.size() > MaxSetText) return InvalidSetName;
  // Tested before the duplicate check, so a ninth definition gets this message even when its name
  // is already taken.
  if (symbols.size() == MaxSetSymbols) return TooManySetDefinitions;
  // A name equal to its value would define a symbol by itself.
  if (name == value || set_name_taken(symbols, name)) return InvalidSetName;
  SetSymbol entry{std::string(name), std::string(value)};
  // "0x1F" is stored as "&H1F". The prefixes have the same length, so the value keeps within
  // MaxSetText.
  if (value.starts_with("0x") || value.starts_with("0X")) entry.value_text.replace(0, 2, "&H");
  symbols.push_back(std::move(entry));
  return {};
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
  // Returns a copy of the outcome with `accepted` still false; the options read up to then are in
  // it but do not count.
  auto reject = [&outcome](std::string_view message) {
    outcome.message = message;
    return outcome;
  };
  // The limit includes the program's own name, so 16 leaves room for the source and 14 further
  // arguments.
  if (arguments.size() > static_cast<std::size_t>(MaxArguments)) return reject(InvalidParameters);
  if (arguments.size() < 2) return reject(InvalidSourceFileName);

  Options& o = outcome.command_line.options;
  // The first argument is the source whatever it looks like: "/w" in this place is a file name,
  // not an option.
  o.source_name = arguments[1];
  std::vector<SetSymbol>& set_symbols = outcome.command_line.set_symbols;
  for (std::size_t i = 2; i < arguments.size(); ++i) {
    const std::string_view a = arguments[i];
    if (is_option(a, "/ai", "/AI")) {
      o.dialect = Dialect::AI;
    } else if (is_option(a, "/kc", "/KC")) {
      o.dialect = Dialect::KC;
    } else if (is_option(a, "/eu", "/EU")) {
      o.dialect = Dialect::EU;
    } else if (is_option(a, "/w", "/W")) {
      o.word_mode = true;
    } else if (is_option(a, "/r", "/R")) {
      o.relocation = true;
    } else if (is_option(a, "/tab", "/TAB")) {
      o.tab_listing = true;
    } else if (is_option(a, "/n", "/N")) {
      o.level_default = false;
    } else if (is_option(a, "/p", "/P")) {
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
      if (i + 1 == arguments.size()) return reject(InvalidIParameters);
      // The increment consumes the directory, so the loop does not read it again as an option.
      o.search_dirs.emplace_back(arguments[++i]);
    } else if (is_option(a, "/o", "/O")) {
      // A name that starts with "/" is refused, so in "/o /w" the option is not swallowed as the
      // name.
      if (i + 1 == arguments.size() || arguments[i + 1].starts_with('/')) {
        return reject(InvalidOParameters);
      }
      o.target_name = arguments[++i];
      o.target_name_given = true;
    } else if (is_option(a, "/set", "/SET")) {
      if (i + 1 == arguments.size()) return reject(InvalidSetParameters);
      if (const auto message = add_definition(arguments[++i], set_symbols); !message.empty()) {
        return reject(message);
      }
    } else if (const auto message = add_definition(a, set_symbols); !message.empty()) {
      // Whatever is no known option must be a definition, which is why a mistyped option ends in a
      // definition's message.
      return reject(message);
    }
  }
  outcome.accepted = true;
  return outcome;
}

Error enter_set_symbols(std::span<const SetSymbol> set_symbols, SymbolTable& symbols,
                        std::FILE* console) {
  for (const SetSymbol& entry : set_symbols) {
    std::uint16_t value = 0;
    Error e = Ok;
    // The number is tried first; only a text that parse_number refuses is taken as a symbol name.
    if (parse_number(entry.value_text, value) == Ok) {
      e = check_symbol_name(entry.name);
      if (e == Ok) e = symbols.define_symbol(entry.name, value, SymbolKind::Value);
      // No memory for the symbol: nothing is wrong with the definition.
      if (e == CouldNotDefineLabel) throw std::bad_alloc();
    } else {
      // The value names a symbol: the entry is defined when an EQU defines that symbol.
      e = check_symbol_name(entry.value_text);
    }
    if (e != Ok) {
      // Stops at the first bad entry. Symbols defined by earlier entries stay in the table, so the
      // caller must give up the run on an error.
      std::fwrite(InvalidSetName.data(), 1, InvalidSetName.size(), console);
      return e;
    }
  }
  return Ok;
}

}  // namespace hdas
