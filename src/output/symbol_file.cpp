/*
 * Turns the symbol table into EQU lines, so 255 is written as &H00FF, while names that fail the
 * label check are collected separately.
 */
#include "output/symbol_file.h"

#include "common/format.h"

namespace hdas {

SymbolFileText format_symbol_file(const SymbolTable& symbols) {
  SymbolFileText file;
  for (const Symbol& symbol : symbols.symbols()) {
    if (check_symbol_name(symbol.name) != Ok) {
      file.skipped_names.emplace_back(symbol.name);
      continue;
    }
    file.text += symbol.name;
    append_format(file.text, ": EQU &H%04X\n", static_cast<unsigned>(symbol.value));
  }
  return file;
}

}  // namespace hdas
