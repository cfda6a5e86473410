#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "output/output_file.h"
#include "source/pass_state.h"
#include "source/statement.h"
#include "symbols/symbol_table.h"

namespace hdas {

// The listing file: title, statement lines, error lines, completion line, symbol map and
// address summary; in fixed columns or, with /tab, separated by tab characters.
class Listing {
 public:
  Listing(OutputFile& file, std::FILE* console, bool tab_listing, std::string source_name);

  void write_listing_header();

  // The line or lines of the current statement; nothing while #NOLIST is in force. With
  // console_echo set they go to the console too, in the fixed layout.
  void write_listing_line(int line_index, const Statement& statement, PassState& pass);

  // The statement (even under #NOLIST) and the numbered error line, on the console and in
  // the listing.
  void report_error(int line_index, unsigned code, const Statement& statement, PassState& pass);

  void write_listing_end(const SymbolTable& symbols, std::uint16_t start_address,
                         std::uint32_t location_counter, std::uint16_t execute_address);

  bool console_echo = false;

 private:
  void write_title(const char* caption);

  OutputFile& file_;
  std::FILE* console_;
  bool tab_listing_;
  std::string source_name_;
  std::string line_;  // reused for every statement
};

// The text of a statement's listing lines, each ending with "\n". `pad_comment` lines the
// comment up (the console echo does not).
std::string format_listing_line(int line_index, const Statement& statement, bool tab_style,
                                bool pad_comment);
// The most the first line of a statement's listing lines can take, with its line end.
std::size_t first_line_bound(const Statement& statement, std::string_view line_end);
// The same text appended to `out`, each line ended by `line_end`.
void append_listing_line(std::string& out, int line_index, const Statement& statement,
                         bool tab_style, bool pad_comment, std::string_view line_end = "\n");

}  // namespace hdas
