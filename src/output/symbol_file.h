#pragma once

#include <string>
#include <vector>

#include "symbols/symbol_table.h"

namespace hdas {

struct SymbolFileText {
  // "NAME: EQU &Hxxxx" lines, "\n" line ends; "NAME: EQU &Hxxxx ; label" for a label.
  std::string text;
  std::vector<std::string> skipped_names;  // names the source language cannot read back
};

// One line per symbol in definition order, so that an #INCLUDE of the file defines the
// same names with the same values. A name that is no valid label (only a command-line
// alias can have one) would stop that run, so it is left out and reported.
SymbolFileText format_symbol_file(const SymbolTable& symbols);

}  // namespace hdas
