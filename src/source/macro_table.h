#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/errors.h"
#include "source/source_place.h"

namespace hdas {

// A macro: its parameters and its body, kept as the text of its lines, assembled only
// where the macro is used.
struct Macro {
  static constexpr std::size_t MaxParameters = 16;

  std::string name;  // as written in the definition
  std::vector<std::string> parameters;
  std::vector<std::string> body;  // the lines between #MACRO and #ENDM, as written
  SourcePlace defined_at;         // the #MACRO line
  // The #INCLUDE lines that led to the definition, innermost first, for the messages of
  // a line of its body.
  std::vector<SourcePlace> included_from;
};

// The macros of a run, by their upper-cased names (a macro is used like a mnemonic, in
// any case). The first pass defines them; the second meets the same definitions again and
// keeps them.
class MacroTable {
 public:
  bool empty() const { return macros_.empty(); }
  // The macro named `upper_name`, or null.
  const Macro* find(std::string_view upper_name) const;
  // Adds a macro whose name is not taken (the caller has checked); returns it for its
  // body to be filled.
  Macro& define(std::string upper_name, Macro macro);
  void clear() { macros_.clear(); }

 private:
  std::unordered_map<std::string, Macro> macros_;
};

// The macros of a run, and where the pass stands with them.
struct Macros {
  MacroTable table;  // defined in the first pass, used as they are in the second

  // The rest starts afresh with each pass. A definition being read: its lines up to #ENDM
  // are its body. The first pass keeps them in `body`; the second, which meets the same
  // definitions, only lists them (`body` is null there).
  bool defining = false;
  Macro* body = nullptr;
  LinePlace definition_at{};  // the #MACRO line of the definition being read
  // A #MACRO line inside a skipped block: the lines up to #ENDM are passed over like the
  // block's others, but an #IF among them is not evaluated (its condition may name the
  // macro's parameters).
  bool skipping_definition = false;
  unsigned expansion_count = 0;      // the number of the last expansion, for "\@"
  std::uint32_t expanded_lines = 0;  // the lines all expansions of the pass have held

  void begin_pass() {
    defining = false;
    body = nullptr;
    skipping_definition = false;
    expansion_count = 0;
    expanded_lines = 0;
  }
};

// Checks a definition's parameter list: each a valid name, none twice, at most 16.
// Ok or IllegalMacroParameter.
Error check_macro_parameters(std::span<const std::string> parameters);

// The body of `macro` for one use: in each line, "\" followed by a parameter's name (the
// longest that fits) becomes the argument for it (empty when the use gave none), "\@"
// the four-digit number of the expansion; any other "\" stays. Every line ends with "\n".
std::string expand_macro_body(const Macro& macro, std::span<const std::string_view> arguments,
                              unsigned expansion_number);

}  // namespace hdas
