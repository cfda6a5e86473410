#include "output/listing.h"

#include <algorithm>
#include <utility>

#include "common/banner.h"
#include "common/errors.h"
#include "common/format.h"

namespace hdas {
namespace {

constexpr int LabelColumnWidth = 13;
constexpr int MnemonicColumnWidth = 8;
constexpr std::size_t MapChunk = 64 * 1024;  // the map is written in pieces of about this size

void pad_to(std::string& out, std::size_t field_start, std::size_t width) {
  const std::size_t used = out.size() - field_start;
  if (used < width) out.append(width - used, ' ');
}

std::uint8_t byte_at(const Statement& statement, std::uint32_t n) {
  if (statement.kind == KindDs) return 0;  // reserved bytes are shown as 00
  if (statement.kind == KindIncbin) {
    // In word mode the data may be one byte shorter than the rounded count.
    return n < statement.incbin_data.size() ? statement.incbin_data[n] : 0;
  }
  return n < statement.bytes.size() ? statement.bytes[n] : 0;
}

// Four byte slots from `first`; a slot past the statement's bytes is two spaces in the
// fixed style and nothing in the tab style.
void append_slots(std::string& out, const Statement& statement, std::uint32_t first,
                  bool tab_style) {
  for (std::uint32_t n = first; n < first + 4; ++n) {
    if (n < statement.byte_count) {
      append_hex(out, byte_at(statement, n), 2);  // "%02X"
    } else if (!tab_style) {
      out += "  ";
    }
  }
}

void append_slot_tabs(std::string& out, const Statement& statement) {
  out += statement.byte_count % 4 == 1 ? "\t\t" : "\t";
}

}  // namespace

void append_listing_line(std::string& out, int line_index, const Statement& statement,
                         bool tab_style, bool pad_comment, std::string_view line_end) {
  const Fields& f = statement.fields;
  // "%05d:%04X  "
  append_decimal(out, static_cast<long long>(line_index) + 1, 5);
  out += ':';
  append_hex(out, statement.address, 4);
  out += "  ";

  const bool show_bytes =
      statement.byte_count != 0 && statement.kind != KindOrg && statement.kind != KindIncbin;
  if (!show_bytes) {
    out += tab_style ? "\t\t" : "          ";
  } else {
    append_slots(out, statement, 0, tab_style);
    if (tab_style) {
      append_slot_tabs(out, statement);
    } else {
      out += "  ";
    }
  }

  const bool has_mnemonic = !f.mnemonic_text.empty();
  if (f.has_label) {
    const std::size_t start = out.size();
    out += f.label_text;
    out += ':';
    if (!tab_style) {
      pad_to(out, start, LabelColumnWidth);
    } else if (out.size() - start < 8) {
      out += '\t';
    }
  } else if (has_mnemonic) {
    out += tab_style ? std::string_view("\t") : std::string_view("             ");
  }

  if (has_mnemonic) {
    const std::size_t start = out.size();
    out += f.mnemonic_text;
    if (!tab_style) {
      pad_to(out, start, MnemonicColumnWidth);
    } else if (f.mnemonic_text.size() < 8) {
      out += '\t';
    }
  }

  std::size_t width = has_mnemonic ? 8 : 0;
  for (int k = 1; k <= f.operand_count; ++k) {
    out += f.operand_text[k];
    width += f.operand_text[k].size();
  }

  if (!f.comment_text.empty()) {
    // The comment lines up in column 66 behind a mnemonic and short operands.
    if (pad_comment && width != 0) {
      if (!tab_style && width <= 30) out.append(30 - width, ' ');
      if (tab_style && width <= 31) out.append(4 - width / 8, '\t');
    }
    out += f.comment_text;
  }
  out += line_end;

  std::uint32_t next = show_bytes ? 4 : statement.kind == KindIncbin ? 0 : statement.byte_count;
  for (; next < statement.byte_count; next += 4) {
    out += "            ";
    append_slots(out, statement, next, tab_style);
    if (tab_style) append_slot_tabs(out, statement);
    if (statement.kind == KindIncbin) {
      out += tab_style ? "\tDB\t" : "               DB      ";
      const std::uint32_t last = std::min(next + 4, statement.byte_count);
      for (std::uint32_t n = next; n < last; ++n) {
        if (n != next) out += ',';
        out += "&H";
        append_hex(out, byte_at(statement, n), 2);  // "&H%02X"
      }
    }
    out += line_end;
  }
}

std::string format_listing_line(int line_index, const Statement& statement, bool tab_style,
                                bool pad_comment) {
  std::string out;
  append_listing_line(out, line_index, statement, tab_style, pad_comment);
  return out;
}

Listing::Listing(OutputFile& file, std::FILE* console, bool tab_listing, std::string source_name)
    : file_(file),
      console_(console),
      tab_listing_(tab_listing),
      source_name_(std::move(source_name)) {}

void Listing::write_title(const char* caption) {
  std::string out;
  append_format(out, "%s%s - ", BannerText.data(), RevisionText.data());
  append_format(out, caption, source_name_.c_str());
  file_.write_text(out);
}

void Listing::write_listing_header() {
  write_title("ASSEMBLY LIST OF [%s]\n");
}

void Listing::write_listing_line(int line_index, const Statement& statement, PassState& pass) {
  if (pass.nolist_active) return;  // a pending page eject stays pending
  file_.write_dos_text_with([&](std::string& out) {
    append_listing_line(out, line_index, statement, tab_listing_, true, "\r\n");
  });
  if (console_echo) {
    line_.clear();
    append_listing_line(line_, line_index, statement, false, false);
    std::fwrite(line_.data(), 1, line_.size(), console_);
  }
  if (pass.eject_pending) {
    file_.write_text("\f");
    write_listing_header();
    pass.eject_pending = false;
  }
}

void Listing::report_error(int line_index, unsigned code, const Statement& statement,
                           PassState& pass) {
  console_echo = true;
  pass.nolist_active = false;
  write_listing_line(line_index, statement, pass);
  std::string line;
  append_format(line, "LINE:%d ERROR CODE:%03d %s\n", line_index + 1, code,
                error_message(code).data());
  std::fwrite(line.data(), 1, line.size(), console_);
  file_.write_text(line);
}

void Listing::write_listing_end(const SymbolTable& symbols, std::uint16_t start_address,
                                std::uint32_t location_counter, std::uint16_t execute_address) {
  file_.write_text("\nASSEMBLY COMPLETE, NO ERRORS FOUND\n");
  if (symbols.symbol_count() != 0) {
    file_.write_text("\n");
    write_title("MAP LIST OF [%s]\n");
    std::string map;
    map += " LABEL           : ADDRESS(hex)  | LABEL           : ADDRESS(hex)\n";
    map += "-------------------------------------------------------------------\n";
    bool odd = false;
    for (const Symbol& symbol : symbols.symbols()) {
      // " %-16s:   %04Xh     %s |" for an even-numbered symbol, " %-16s:   %04Xh      %s\n"
      // for an odd-numbered one.
      map += ' ';
      append_left(map, symbol.name, 16);
      map += ":   ";
      append_hex(map, symbol.value, 4);
      map += odd ? "h      " : "h     ";
      map += symbol.kind == SymbolKind::Address ? 'A' : ' ';
      map += odd ? "\n" : " |";
      odd = !odd;
      if (map.size() >= MapChunk) {
        file_.write_text(map);
        map.clear();
      }
    }
    if (odd) map += '\n';
    file_.write_text(map);
  }
  std::string summary;
  append_format(summary, "\n START ADDRESS   = %04Xh\n", static_cast<unsigned>(start_address));
  append_format(summary, " END ADDRESS     = %04Xh\n", (location_counter - 1) & 0xFFFFu);
  append_format(summary, " EXECUTE ADDRESS = %04Xh\n", static_cast<unsigned>(execute_address));
  file_.write_text(summary);
}

}  // namespace hdas
