#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "output/line_sink.h"
#include "output/output_file.h"
#include "source/listing_state.h"
#include "source/statement.h"
#include "symbols/symbol_table.h"

namespace hdas {

// How a statement's listing lines are laid out.
struct ListingStyle {
  bool tab = false;         // /tab: columns separated by tab characters
  bool pad_comment = true;  // the comment lined up in its column (not on the console)
  std::string_view line_end = "\n";
};

// The listing lines of one statement: the statement line, then a continuation line for
// every four bytes that did not fit on it (for #INCBIN every byte, with a DB text). The
// listing file and the console echo both write them through this function.
void list_statement(LineSink& out, int line_index, const Statement& statement,
                    const ListingStyle& style);

// The listing file: title, statement lines, error lines, completion line, symbol map and
// address summary; in fixed columns or, with /tab, separated by tab characters. What the
// listing directives ask for it reads from `state`.
class Listing {
 public:
  Listing(OutputFile& file, std::FILE* console, bool tab_listing, std::string source_name,
          const ListingState& state);

  // The title line that begins the listing of the second pass.
  void write_listing_header();

  // The lines of the current statement; nothing while #NOLIST is in force. With
  // console_echo set they go to the console too, in the fixed layout.
  void write_listing_line(int line_index, const Statement& statement);

  // The statement (even under #NOLIST) and the numbered error line, on the console and in
  // the listing.
  void report_error(int line_index, unsigned code, const Statement& statement);

  void write_listing_end(const SymbolTable& symbols, std::uint16_t start_address,
                         std::uint32_t location_counter, std::uint16_t execute_address);

  bool console_echo = false;

 private:
  void write_title(const char* caption);
  void list(int line_index, const Statement& statement);

  OutputFile& file_;
  std::FILE* console_;
  bool tab_listing_;
  std::string source_name_;
  std::string echo_;  // the console echo of a statement, reused for every one
  const ListingState& state_;
  std::uint32_t ejects_done_ = 0;  // the page breaks for #EJECT lines written so far
};

}  // namespace hdas
