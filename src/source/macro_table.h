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
  // Which body lines stand inside a #REPT block of the body: their "\#" is the block's.
  std::vector<bool> repeated;
  SourcePlace defined_at;  // the #MACRO line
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

// A repeat block: the lines between #REPT and its #ENDR as read (a macro's arguments in
// place), each marked when it stands in a block inside this one, and what is put into
// them for each repetition.
struct RepeatBlock {
  std::vector<std::string> lines;
  std::vector<bool> inner;  // lines[k] belongs to a block inside: its "\#" and "\@" are its own
  std::uint16_t count = 0;  // the repetitions
  unsigned expansion_number = 0;
  LinePlace opened_at{};  // the #REPT line
  int listed_line = 0;    // the number the #REPT line is listed with, and its repetitions

  // The text of repetition `index` (from 0): in each line of this block (not of an inner
  // one) "\#" becomes the index in decimal and "\@" the block's number in four digits; any
  // other "\" stays. Every line ends with "\n".
  std::string repetition_text(unsigned index) const;
};

// The macros of a run, and where the pass stands with them.
struct Macros {
  // More lines than this in the expansions and repetitions of one pass is taken for a
  // macro that uses itself without end, as is a use when this many are open already.
  static constexpr std::uint32_t MaxExpandedLines = 1'000'000;

  MacroTable table;  // defined in the first pass, used as they are in the second

  // Where the lines read go: to the pass, or to the body of a definition or of a repeat
  // block being read (one test for a line of neither).
  enum class Reading : std::uint8_t { Statements, Definition, RepeatBlock };

  // The rest starts afresh with each pass.
  Reading reading = Reading::Statements;
  // A definition being read: its lines up to #ENDM are its body. The first pass keeps them
  // in `body`; the second, which meets the same definitions, only lists them (`body` is
  // null there).
  Macro* body = nullptr;
  LinePlace definition_at{};  // the #MACRO line of the definition being read
  // In the first pass, the #REPT blocks open in the body being read, for Macro::repeated.
  std::uint32_t body_repeats = 0;
  // A repeat block being read, in either pass: its lines up to the matching #ENDR are its
  // body. `repeat_depth` counts the #REPT lines not closed yet, the block's own included.
  std::uint32_t repeat_depth = 0;
  RepeatBlock repeat;
  // A #MACRO line inside a skipped block: the lines up to #ENDM are passed over like the
  // block's others, but an #IF among them is not evaluated (its condition may name the
  // macro's parameters).
  bool skipping_definition = false;
  // The number of the last expansion or repeat block, for "\@".
  unsigned expansion_count = 0;
  std::uint32_t expanded_lines = 0;  // the lines all expansions of the pass have held

  bool defining() const { return reading == Reading::Definition; }

  void begin_pass() {
    reading = Reading::Statements;
    body = nullptr;
    skipping_definition = false;
    body_repeats = 0;
    repeat_depth = 0;
    repeat = {};
    expansion_count = 0;
    expanded_lines = 0;
  }
};

// Checks a definition's parameter list: each a valid name, none twice, at most 16.
// Ok or IllegalMacroParameter.
Error check_macro_parameters(std::span<const std::string> parameters);

// The body of `macro` for one use that gave `given` arguments: in each line, "\" followed
// by a parameter's name (the longest that fits) becomes the argument for it (empty when
// the use gave none), "\@" the four-digit number of the expansion, "\#" (outside the
// body's #REPT blocks, which keep theirs) `given` in decimal; any other "\" stays. Every
// line ends with "\n".
std::string expand_macro_body(const Macro& macro, std::span<const std::string_view> arguments,
                              std::size_t given, unsigned expansion_number);

}  // namespace hdas
