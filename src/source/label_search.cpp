#include "source/label_search.h"

#include <memory>
#include <string>

#include "common/upper_case.h"
#include "source/field_splitter.h"
#include "source/statement.h"
#include "symbols/symbol_table.h"

namespace hdas {

std::vector<int> label_lines(SourceText& file, std::string_view name, bool included) {
  std::vector<int> lines;
  if (name.empty()) return lines;
  const std::size_t cursor = file.cursor;
  file.rewind();
  LineBuffer buffer;
  const auto fields = std::make_unique<Fields>();
  std::string upper;
  for (int number = 1;; ++number) {
    const ReadResult read = read_source_line(file, buffer);
    const std::string_view text = buffer.text();
    // Only a line that holds the name is split.
    if (read != LineOverflow && text.find(name) != std::string_view::npos) {
      fields->clear();
      if (split_fields(text, *fields) == Ok && fields->has_label && fields->label_text == name) {
        copy_upper(upper, fields->mnemonic_text);
        if (upper != MacroDirective) lines.push_back(number);
      }
    }
    // The main source goes on after a 1Ah byte that ends a line.
    if (read == EndOfFile && (included || text.empty())) break;
  }
  file.cursor = cursor;
  return lines;
}

}  // namespace hdas
