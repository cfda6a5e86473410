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
    append_format(file.text, ": EQU &H%04X", static_cast<unsigned>(symbol.value));
    // A reader (hd61700-dis --symbols) names an address by its label rather than by a
    // constant that happens to share the value.
    file.text += symbol.label ? " ; label\n" : "\n";
  }
  return file;
}

}  // namespace hdas
