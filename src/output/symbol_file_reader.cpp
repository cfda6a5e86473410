/*
 * Reads symbol definitions line by line: the comment is cut off first, then the name before the
 * colon, the EQU and the value are checked in turn. The first bad line ends the reading with its
 * number and a message.
 */
#include "output/symbol_file_reader.h"

#include "common/shown_text.h"
#include "common/text_lines.h"
#include "common/upper_case.h"
#include "symbols/symbol_table.h"

namespace hdas {
namespace {

bool parse_value(std::string_view text, std::uint16_t& value) {
  unsigned base = 10;
  // A bare "&H" is too short for the prefix, so it is read as decimal and refused at the "&".
  if (text.size() > 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  std::uint32_t v = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return false;
    v = v * base + static_cast<unsigned>(digit);
    // Checking after each digit keeps the next multiplication far below 32 bits, however long the
    // text is, and leading zeros do no harm.
    if (v > 0xFFFF) return false;
  }
  value = static_cast<std::uint16_t>(v);
  return true;
}

}  // namespace

bool read_symbol_names(std::string_view content, std::vector<SymbolName>& out,
                       SymbolFileFailure& failure) {
  // After a failure the list holds the definitions that came before the bad line.
  out.clear();
  std::size_t number = 0;
  while (!content.empty()) {
    std::string_view line = take_line(content);
    ++number;
    // Returns false, so that a caller can report and leave in one statement.
    const auto fail = [&](std::string message) {
      failure = {number, std::move(message)};
      return false;
    };
    bool label = false;
    if (const std::size_t comment = line.find(';'); comment != std::string_view::npos) {
      // The match is exact apart from surrounding blanks: ";label" marks a label, "; Label" or ";
      // label x" is an ordinary comment.
      label = trim_blanks(line.substr(comment + 1)) == "label";
      line = line.substr(0, comment);
    }
    line = trim_blanks(line);
    if (line.empty()) continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return fail("not \"NAME: EQU &Hxxxx\": no colon");
    const std::string_view name = trim_blanks(line.substr(0, colon));
    if (check_symbol_name(name) != Ok) {
      std::string message(1, '\'');
      message += shown_text(name);
      message += "' is no symbol name";
      return fail(std::move(message));
    }
    std::string_view rest = trim_blanks(line.substr(colon + 1));
    // The length test must come first, since it guards the access to the fourth character. That
    // character must be blank, so "EQU5" is refused.
    if (rest.size() < 4 || !equals_upper(rest.substr(0, 3), "EQU") || !is_blank(rest[3])) {
      return fail("not \"NAME: EQU &Hxxxx\": no EQU after the name");
    }
    rest = trim_blanks(rest.substr(4));
    std::uint16_t value = 0;
    if (!parse_value(rest, value)) {
      return fail("the value '" + shown_text(rest) + "' is no number of 16 bits (&Hxxxx)");
    }
    // Repeated names are all kept, each with its own line number.
    out.push_back({std::string(name), value, number, label});
  }
  return true;
}

}  // namespace hdas
