#pragma once

// A symbol file read back (hd61700-dis and hd61700-run name addresses with it): the
// layout that format_symbol_file writes, "NAME: EQU &Hxxxx" one a line, "NAME: EQU
// &Hxxxx ; label" for a label.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hdas {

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

}  // namespace hdas
