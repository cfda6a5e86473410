#pragma once

// Names for addresses from a symbol file in the assembler's /y layout:
// "NAME: EQU &Hxxxx", one a line; "NAME: EQU &Hxxxx ; label" for a label.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hdas::dis {

struct SymbolName {
  std::string name;
  std::uint16_t value = 0;
  std::size_t line = 0;  // where the file defines it
  bool label = false;    // the comment "; label": a label of the program, not a constant
};

struct SymbolFileFailure {
  std::size_t line = 0;
  std::string message;
};

// Every definition in file order. Empty lines and comment lines (";") are passed over;
// any other line that is not "NAME: EQU VALUE" (the value as &H digits or decimal,
// a comment after it allowed) fails with its line number.
bool read_symbol_names(std::string_view content, std::vector<SymbolName>& out,
                       SymbolFileFailure& failure);

// The names that may label addresses, in file order: a constant is passed over where a
// label of the file has its value, so that the address keeps the label's name.
std::vector<SymbolName> names_for_labels(const std::vector<SymbolName>& names);

// Why a valid symbol name cannot name a label in the source the disassembler writes
// (it would be read as a condition, a special register or an EU byte count where it
// stands), empty when it can.
std::string_view unusable_label_reason(std::string_view name);

}  // namespace hdas::dis
