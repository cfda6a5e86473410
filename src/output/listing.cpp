#include "output/listing.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "common/banner.h"
#include "common/errors.h"
#include "common/format.h"
#include "common/messages.h"

namespace hdas {
namespace {

constexpr std::size_t LabelColumnWidth = 13;
constexpr std::size_t MnemonicColumnWidth = 8;
constexpr std::size_t MapNameWidth = 16;
// A map entry without its name: blank, padding up to the name width, the rest of the entry.
constexpr std::size_t MapEntryBound = 48;

// Writes into a block the caller has sized for the whole line.
struct LineWriter {
  char* p;

  void put(char c) { *p++ = c; }
  // A literal: a copy of a size known here, which needs no call of the library.
  template <std::size_t N>
  void put(const char (&text)[N]) {
    std::memcpy(p, text, N - 1);
    p += N - 1;
  }
  void put(std::string_view text) {
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    p += text.size();
  }
  void fill(char c, std::size_t count) {
    std::memset(p, c, count);
    p += count;
  }
  // "%05d"
  void decimal5(long long value) {
    if (value < 0 || value > 0xFFFFFFFF) {
      std::string text;
      append_decimal(text, value, 5);
      put(text);
      return;
    }
    // Two digits at a time, from the right.
    static constexpr char Pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char digits[10];
    char* const end = digits + sizeof digits;
    char* d = end;
    auto n = static_cast<std::uint32_t>(value);
    while (n >= 100) {
      const std::uint32_t pair = n % 100;
      n /= 100;
      d -= 2;
      std::memcpy(d, Pairs + 2 * pair, 2);
    }
    if (n >= 10) {
      d -= 2;
      std::memcpy(d, Pairs + 2 * n, 2);
    } else {
      *--d = static_cast<char>('0' + n);
    }
    const std::size_t count = static_cast<std::size_t>(end - d);
    if (count < 5) fill('0', 5 - count);
    std::memcpy(p, d, count);
    p += count;
  }
  // "%0<digits>X" of a value that fits the digits
  void hex(unsigned value, int digits) {
    for (int k = digits - 1; k >= 0; --k, value >>= 4) p[k] = HexDigits[value & 0xF];
    p += digits;
  }
};

std::uint8_t byte_at(const Statement& statement, std::uint32_t n) {
  if (statement.kind == KindDs) return 0;  // reserved bytes are shown as 00
  if (statement.kind == KindIncbin) {
    // In word mode the data may be one byte shorter than the rounded count.
    return n < statement.incbin_data.size() ? statement.incbin_data[n] : 0;
  }
  return n < statement.bytes.size() ? statement.bytes[n] : 0;
}

// The statement line shows the first four bytes, except for an ORG (whose count is the
// gap it skips) and #INCBIN (whose bytes all follow on continuation lines).
bool shows_bytes(const Statement& statement) {
  return statement.byte_count != 0 && statement.kind != KindOrg && statement.kind != KindIncbin;
}

// The first byte a continuation line shows; ORG and statements without bytes get none.
std::uint32_t first_continued_byte(const Statement& statement) {
  if (shows_bytes(statement)) return 4;
  return statement.kind == KindIncbin ? 0 : statement.byte_count;
}

// Four byte slots from `first`; a slot past the statement's bytes is two blanks in the
// fixed style and nothing in the tab style, where one tab follows the slots, two when the
// whole count divided by 4 leaves 1.
void write_slots(LineWriter& w, const Statement& statement, std::uint32_t first, bool tab) {
  for (std::uint32_t n = first; n < first + 4; ++n) {
    if (n < statement.byte_count) {
      w.hex(byte_at(statement, n), 2);  // "%02X"
    } else if (!tab) {
      w.put("  ");
    }
  }
  if (tab && statement.byte_count % 4 == 1) {
    w.put("\t\t");
  } else if (tab) {
    w.put("\t");
  }
}

// The most a statement line adds to its fields: the line number (a sign and the ten
// digits of an int at the most), ":", the address and two blanks; the code column; the
// colon and padding of the label column; the padding of the mnemonic column; the comment's
// padding; then the line end. The tab style writes fewer bytes in each of these places.
constexpr std::size_t LineNumberWidth = 11;
constexpr std::size_t CodeColumnWidth = 10;
constexpr std::size_t CommentPadding = 30;
constexpr std::size_t StatementLineExtra = LineNumberWidth + 1 + 4 + 2 + CodeColumnWidth +
                                           LabelColumnWidth + MnemonicColumnWidth + CommentPadding;

std::size_t statement_line_bound(const Statement& statement, const ListingStyle& style) {
  if (statement.listed_as_written) {
    return StatementLineExtra + style.line_end.size() + statement.text.size();
  }
  const Fields& f = statement.fields;
  std::size_t bound = StatementLineExtra + style.line_end.size() + f.label_text.size() +
                      f.mnemonic_text.size() + f.comment_text.size();
  for (int k = 0; k < f.operand_count; ++k) bound += f.operand_text[k].size();
  return bound;
}

// Twelve blanks, four slots and two tabs, the DB text of #INCBIN with four "&Hxx" and
// their commas, the line end.
constexpr std::size_t ContinuationLineExtra = 12 + 8 + 2 + 23 + 4 * 4 + 3;

// The statement line, in the room statement_line_bound() gives; returns its end.
char* write_statement_line(char* at, int line_index, const Statement& statement,
                           const ListingStyle& style) {
  const Fields& f = statement.fields;
  const bool tab_style = style.tab;
  LineWriter w{at};

  // "%05d:%04X  "
  w.decimal5(static_cast<long long>(line_index) + 1);
  w.put(statement.in_expansion ? '+' : ':');
  w.hex(statement.address, 4);
  w.put("  ");

  if (!shows_bytes(statement)) {
    if (tab_style) {
      w.put("\t\t");
    } else {
      w.put("          ");
    }
  } else {
    write_slots(w, statement, 0, tab_style);
    if (!tab_style) w.put("  ");
  }
  // A line of a macro's body: its text as it stands in the definition.
  if (statement.listed_as_written) {
    w.put(statement.text);
    w.put(style.line_end);
    return w.p;
  }

  const bool has_mnemonic = !f.mnemonic_text.empty();
  if (f.has_label) {
    w.put(f.label_text);
    w.put(':');
    const std::size_t used = f.label_text.size() + 1;
    if (!tab_style) {
      if (used < LabelColumnWidth) w.fill(' ', LabelColumnWidth - used);
    } else if (used < 8) {
      w.put('\t');
    }
  } else if (has_mnemonic) {
    if (tab_style) {
      w.put("\t");
    } else {
      w.put("             ");
    }
  }

  if (has_mnemonic) {
    w.put(f.mnemonic_text);
    const std::size_t used = f.mnemonic_text.size();
    if (!tab_style) {
      if (used < MnemonicColumnWidth) w.fill(' ', MnemonicColumnWidth - used);
    } else if (used < 8) {
      w.put('\t');
    }
  }

  std::size_t width = has_mnemonic ? 8 : 0;
  for (int k = 0; k < f.operand_count; ++k) {
    w.put(f.operand_text[k]);
    width += f.operand_text[k].size();
  }

  if (!f.comment_text.empty()) {
    // The comment lines up in column 66 behind a mnemonic and short operands.
    if (style.pad_comment && width != 0) {
      if (!tab_style && width <= CommentPadding) w.fill(' ', CommentPadding - width);
      if (tab_style && width <= 31) w.fill('\t', 4 - width / 8);
    }
    w.put(f.comment_text);
  }
  w.put(style.line_end);
  return w.p;
}

// The continuation line of the four bytes from `first`; for #INCBIN they follow again as
// the text of a DB line.
char* write_continuation_line(char* at, const Statement& statement, std::uint32_t first,
                              const ListingStyle& style) {
  LineWriter w{at};
  w.fill(' ', 12);
  write_slots(w, statement, first, style.tab);
  if (statement.kind == KindIncbin) {
    if (style.tab) {
      w.put("\tDB\t");
    } else {
      w.put("               DB      ");
    }
    const std::uint32_t last = std::min(first + 4, statement.byte_count);
    for (std::uint32_t n = first; n < last; ++n) {
      if (n != first) w.put(',');
      w.put("&H");
      w.hex(byte_at(statement, n), 2);  // "&H%02X"
    }
  }
  w.put(style.line_end);
  return w.p;
}

// list_statement() for a sink of a known type, whose calls the listing file's lines then
// make directly.
template <typename Sink>
void list_lines(Sink& out, int line_index, const Statement& statement, const ListingStyle& style) {
  out.commit(write_statement_line(out.reserve(statement_line_bound(statement, style)), line_index,
                                  statement, style));
  const std::size_t continuation_bound = ContinuationLineExtra + style.line_end.size();
  for (std::uint32_t next = first_continued_byte(statement); next < statement.byte_count;
       next += 4) {
    out.commit(write_continuation_line(out.reserve(continuation_bound), statement, next, style));
  }
}

}  // namespace

void list_statement(LineSink& out, int line_index, const Statement& statement,
                    const ListingStyle& style) {
  list_lines(out, line_index, statement, style);
}

Listing::Listing(OutputFile& file, std::FILE* console, bool tab_listing, std::string source_name,
                 const ListingState& state)
    : file_(file),
      console_(console),
      tab_listing_(tab_listing),
      source_name_(std::move(source_name)),
      state_(state) {
  // Room for the echo of any instruction, taken now: the echo of a KC form follows a text
  // already on the console, which memory running out must not leave half a line.
  echo_.reserve(1024);
}

void Listing::write_title(const char* caption) {
  std::string out;
  append_format(out, "%s%s - ", BannerText.data(), RevisionText.data());
  append_format(out, caption, source_name_.c_str());
  file_.write_text(out);
}

void Listing::write_listing_header() {
  ejects_done_ = 0;
  write_title("ASSEMBLY LIST OF [%s]\n");
}

void Listing::write_listing_line(int line_index, const Statement& statement) {
  if (state_.nolist_active) return;  // a pending page eject stays pending
  list(line_index, statement);
}

void Listing::list(int line_index, const Statement& statement) {
  list_lines(file_, line_index, statement, {tab_listing_, true, "\r\n"});
  if (console_echo) {
    echo_.clear();
    StringSink echo(echo_);
    list_statement(echo, line_index, statement, {false, false, "\n"});
    std::fwrite(echo_.data(), 1, echo_.size(), console_);
  }
  // One page break for every #EJECT since the last one listed.
  if (state_.eject_count != ejects_done_) {
    file_.write_text("\f");
    write_title("ASSEMBLY LIST OF [%s]\n");
    ejects_done_ = state_.eject_count;
  }
}

void Listing::report_error(int line_index, unsigned code, const Statement& statement) {
  console_echo = true;
  list(line_index, statement);
  std::string line;
  append_format(line, "LINE:%d ERROR CODE:%03d %s\n", line_index + 1, code,
                error_message(code).data());
  std::fwrite(line.data(), 1, line.size(), console_);
  file_.write_text(line);
}

void Listing::write_listing_end(const SymbolTable& symbols, std::uint16_t start_address,
                                std::uint32_t location_counter, std::uint16_t execute_address) {
  file_.write_text("\n");
  file_.write_text(AssemblyComplete);
  if (symbols.symbol_count() != 0) {
    file_.write_text("\n");
    write_title("MAP LIST OF [%s]\n");
    file_.write_text(" LABEL           : ADDRESS(hex)  | LABEL           : ADDRESS(hex)\n");
    file_.write_text("-------------------------------------------------------------------\n");
    bool odd = false;
    for (const Symbol& symbol : symbols.symbols()) {
      // " %-16s:   %04Xh     %s |" for an even-numbered symbol, " %-16s:   %04Xh      %s\n"
      // for an odd-numbered one, written in place with CR LF.
      LineWriter w{file_.reserve(symbol.name.size() + MapEntryBound)};
      w.put(' ');
      w.put(symbol.name);
      if (symbol.name.size() < MapNameWidth) w.fill(' ', MapNameWidth - symbol.name.size());
      w.put(":   ");
      w.hex(symbol.value, 4);
      if (odd) {
        w.put("h      ");
      } else {
        w.put("h     ");
      }
      w.put(symbol.kind == SymbolKind::Address ? 'A' : ' ');
      if (odd) {
        w.put("\r\n");
      } else {
        w.put(" |");
      }
      file_.commit(w.p);
      odd = !odd;
    }
    if (odd) file_.write_text("\n");
  }
  std::string summary;
  append_format(summary, "\n START ADDRESS   = %04Xh\n", static_cast<unsigned>(start_address));
  append_format(summary, " END ADDRESS     = %04Xh\n", (location_counter - 1) & 0xFFFFu);
  append_format(summary, " EXECUTE ADDRESS = %04Xh\n", static_cast<unsigned>(execute_address));
  file_.write_text(summary);
}

}  // namespace hdas
