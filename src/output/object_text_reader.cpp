/*
 * Turns an object text or an Intel HEX text back into program bytes and addresses, refusing input
 * that departs from the expected layout. The kind is judged from the first line alone; a Reader is
 * then built for one pass and runs the routine for that kind, which pulls lines in order and
 * appends bytes to the shared result. For the layouts with a header, the addresses are stored
 * first and compared with the byte count only after the end mark is reached. The first fault stops
 * the pass with a line number and message, and the result may by then hold part of a program.
 */
#include "output/object_text_reader.h"

#include <algorithm>
#include <map>
#include <optional>
#include <span>

#include "common/shown_text.h"
#include "output/object_layout.h"

namespace hdas {
namespace {

using namespace object_layout;

// Word mode holds up to 65536 words: no address of a program reaches this byte address.
constexpr std::uint32_t ImageLimit = 0x20000;

// Lower case counts only with any_case, so the object texts must use upper-case digits while Intel
// HEX may use either.
int hex_digit(char c, bool any_case) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (any_case && c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Two hexadecimal digits ("%02X"; Intel HEX in either case).
std::optional<std::uint8_t> hex_byte(std::string_view text, std::size_t at, bool any_case = false) {
  // Text after the two digits is not looked at; a caller that needs exactly two characters checks
  // the length itself, as basic() does for its checksum.
  if (at + 2 > text.size()) return std::nullopt;
  const int high = hex_digit(text[at], any_case);
  const int low = hex_digit(text[at + 1], any_case);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<std::uint8_t>(high * 16 + low);
}

// A run of hex digit pairs, as "%02X" writes the bytes.
bool hex_bytes(std::string_view text, std::vector<std::uint8_t>& out) {
  // Bytes are appended to what `out` already holds, and those before a bad pair stay there on
  // failure. Empty text succeeds and adds nothing, so data_line() tests for an empty result
  // separately.
  if (text.size() % 2 != 0) return false;
  for (std::size_t at = 0; at < text.size(); at += 2) {
    const auto byte = hex_byte(text, at);
    if (!byte) return false;
    out.push_back(*byte);
  }
  return true;
}

// A number exactly as "%X" (hex) or "%u" (decimal) writes one of 16 bits: no sign, no
// leading zero, nothing else.
std::optional<std::uint16_t> number(std::string_view text, unsigned base) {
  // Five characters are enough for decimal 65535 and keep the 32-bit sum from overflowing: even
  // hex FFFFF is only 1048575. A single "0" passes, "00" does not.
  if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    const int digit = base == 16 ? hex_digit(c, false) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) return std::nullopt;
    value = value * base + static_cast<unsigned>(digit);
  }
  // Five characters can still exceed 16 bits, such as 70000 in decimal or 10000 in hexadecimal.
  if (value > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// The lines of a text, without their line ends (LF, or CR LF), each with its number.
class Lines {
 public:
  // Only a view is kept, so the text must outlive this object and the lines it hands out.
  explicit Lines(std::string_view text) : text_(text) {}

  // For "ab\r\ncd" the first call gives "ab" with line_ended() true, the second "cd" with
  // line_ended() false, and the third returns false leaving `line` and the number as they were. An
  // empty line is still a line and returns true.
  bool next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    const std::size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) {
      line = text_.substr(at_);
      at_ = text_.size();
      ended_ = false;
    } else {
      line = text_.substr(at_, end - at_);
      at_ = end + 1;
      ended_ = true;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number_;
    return true;
  }
  bool line_ended() const { return ended_; }
  // Counts from 1 and names the line handed out last; 0 before the first call to next().
  std::size_t number() const { return number_; }
  // The text not yet handed out. Looking here lets the readers spot the end mark without consuming
  // it or advancing the line number.
  std::string_view rest() const { return text_.substr(at_); }
  bool at_end() const { return at_ >= text_.size(); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t number_ = 0;
  bool ended_ = true;
};

// What the last line of a .bas, .pbf or .ql text is followed by.
constexpr const char* EndMark = "the end mark (a 1Ah byte after the last line)";

// The reader of one text; each step returns false with the failure filled in.
class Reader {
 public:
  // The result and the failure are references that the caller owns; each routine writes into them
  // as it goes.
  Reader(std::string_view content, bool word_mode, ReadProgram& out, ReadFailure& failure)
      : lines_(content), word_mode_(word_mode), out_(out), failure_(failure) {}

  bool read(ProgramText kind);

 private:
  // Blames the line read last, so a fault has to be reported before the next line is fetched.
  bool fail(std::string message) {
    failure_ = {lines_.number(), std::move(message)};
    return false;
  }
  // Line number 0 marks a fault of the text as a whole, which no single line can be blamed for.
  bool fail_text(std::string message) {
    failure_ = {0, std::move(message)};
    return false;
  }
  // The next line, which must end with a line end.
  bool next_line(std::string_view& line, const char* what) {
    if (!lines_.next(line)) return fail_text(std::string("the text ends before ") + what);
    // A line without its line end may have lost characters, so it is refused even if what remains
    // would parse.
    if (!lines_.line_ended()) return fail("cut short: the text ends inside this line");
    return true;
  }
  // Three numbers after the last three commas: the start, end and execute addresses.
  bool addresses(std::string_view fields, std::string_view prefix, unsigned base, bool named,
                 std::string_view& before);
  bool check_end_address();
  // The bytes of a data line of the .bas and .pbf layouts, up to its last ",", at most
  // `per_line` of them and only after full lines; the checksum's text after the ",".
  bool data_line(std::string_view line, std::size_t per_line, std::vector<std::uint8_t>& bytes,
                 std::string_view& checksum);
  // Adds a line's bytes to the program.
  bool take(const std::vector<std::uint8_t>& bytes);
  bool expect_end_mark();

  bool basic();
  bool pbf();
  bool ql();
  bool pascal();
  bool intel_hex();

  Lines lines_;
  // With this set, header start addresses count words and are doubled before they are compared
  // with byte counts.
  bool word_mode_;
  ReadProgram& out_;
  ReadFailure& failure_;
};

// Works from the right because a name may itself hold commas: "A,B,&H8000,&H80FF,&H8000" gives
// execute 8000, end 80FF, start 8000 and leaves "A,B" in `before`. The addresses reach out_ only
// once all three have parsed.
bool Reader::addresses(std::string_view fields, std::string_view prefix, unsigned base, bool named,
                       std::string_view& before) {
  static constexpr const char* Names[3] = {"start address", "end address", "execute address"};
  std::uint16_t values[3] = {};
  for (int k = 2; k >= 0; --k) {
    // The first number of a .ql header stands at the start; elsewhere a name comes first.
    const std::size_t comma = fields.rfind(',');
    // Running out of commas is allowed just for the start address of a header without a name;
    // there the whole remaining field is the number and `before` ends up empty.
    if (comma == std::string_view::npos && (k != 0 || named)) {
      return fail(std::string("header: the ") + Names[k] + " is missing");
    }
    std::string_view field = comma == std::string_view::npos ? fields : fields.substr(comma + 1);
    fields = comma == std::string_view::npos ? std::string_view{} : fields.substr(0, comma);
    if (!field.starts_with(prefix)) {
      return fail(std::string("header: the ") + Names[k] + " does not begin with \"" +
                  std::string(prefix) + "\"");
    }
    field.remove_prefix(prefix.size());
    const auto value = number(field, base);
    if (!value) {
      return fail(std::string("header: the ") + Names[k] + " \"" + shown_text(field) +
                  "\" is not a " + (base == 16 ? "hexadecimal" : "decimal") +
                  " number of 16 bits as the assembler writes it");
    }
    values[k] = *value;
  }
  // A name comes from the command line, which cannot hold a NUL.
  if (fields.find('\0') != std::string_view::npos) return fail("header: a NUL in the name");
  out_.start = values[0];
  out_.end = values[1];
  out_.execute = values[2];
  out_.has_header = true;
  before = fields;
  return true;
}

// The header's end address is the last address of the program: the start plus the bytes,
// minus 1; in word mode the doubled location counter minus 1.
bool Reader::check_end_address() {
  // A start of 8000h with 256 bytes must end at 80FFh. In word mode a start of 0100h with 16 bytes
  // gives 0200h + 16 - 1 = 020Fh. The sum is cut to 16 bits because the header's field holds no
  // more: a word start of 9000h with 16 bytes yields 1200Fh, written as 200Fh. Callers make sure
  // first that there is at least one byte.
  const std::uint32_t start = word_mode_ ? 2u * out_.start : out_.start;
  const auto expected = static_cast<std::uint16_t>(start + out_.data.size() - 1);
  if (expected == out_.end) return true;
  return fail_text("header: the end address does not match the " +
                   std::to_string(out_.data.size()) + " bytes of the program" +
                   (word_mode_ ? "" : " (assembled with /w? then read it in word mode)"));
}

// The bytes go into the caller's own vector, not into the program, so that the caller can verify
// the checksum before take() adds them.
bool Reader::data_line(std::string_view line, std::size_t per_line,
                       std::vector<std::uint8_t>& bytes, std::string_view& checksum) {
  const std::size_t comma = line.rfind(',');
  if (comma == std::string_view::npos) return fail("checksum: missing");
  if (!hex_bytes(line.substr(0, comma), bytes)) {
    return fail("data: not a run of two-digit hexadecimal bytes");
  }
  if (bytes.empty() || bytes.size() > per_line) {
    return fail("data: " + std::to_string(bytes.size()) + " bytes on a line (1 to " +
                std::to_string(per_line) + ")");
  }
  // The program so far holds only earlier lines, so a size that is no multiple of per_line means
  // the previous one was short. With 8 per line, lines of 8 and 3 bytes make 11, and a further
  // line is refused.
  if (!out_.data.empty() && out_.data.size() % per_line != 0) {
    return fail("data: a line follows a line of fewer than " + std::to_string(per_line) + " bytes");
  }
  checksum = line.substr(comma + 1);
  return true;
}

// The limit is tested after the bytes are added; a program of exactly ImageLimit bytes still
// passes.
bool Reader::take(const std::vector<std::uint8_t>& bytes) {
  out_.data.insert(out_.data.end(), bytes.begin(), bytes.end());
  return out_.data.size() <= ImageLimit || fail("data: more bytes than memory holds");
}

// Expects the caller's loop to have stopped in front of the end mark without reading it. The mark
// must be the very last character: even a line end after it is refused.
bool Reader::expect_end_mark() {
  const std::string_view rest = lines_.rest();
  if (rest.empty()) return fail_text("cut short: the text ends without its end mark (1Ah)");
  if (rest.size() != 1 || rest[0] != EndOfText) {
    std::string_view extra;
    // Read only to move the line number on, so that the failure names the surplus line and not the
    // last good one.
    lines_.next(extra);
    return fail("a line after the last data line: the text should end with its end mark (1Ah)");
  }
  return true;
}

// The result is cleared first, so nothing from an earlier read into the same object survives, even
// when the kind is None.
bool Reader::read(ProgramText kind) {
  out_ = ReadProgram{};
  out_.kind = kind;
  switch (kind) {
    case ProgramText::Basic:
      return basic();
    case ProgramText::Pbf:
      return pbf();
    case ProgramText::Ql:
      return ql();
    case ProgramText::Pascal:
      return pascal();
    case ProgramText::IntelHex:
      return intel_hex();
    case ProgramText::None:
      break;
  }
  return fail_text("not an object text or Intel HEX file");
}

// Header, then numbered data lines with a two-digit checksum each, then the end mark.
bool Reader::basic() {
  std::string_view line;
  if (!next_line(line, "the header")) return false;
  constexpr std::string_view Header = "999 DATA ";
  if (!line.starts_with(Header)) return fail("header: does not begin with \"999 DATA \"");
  std::string_view name;
  if (!addresses(line.substr(Header.size()), "&H", 16, true, name)) return false;
  out_.program_name = name;
  // The expected number rises by one with each line from BasicFirstLine, so a lost, repeated or
  // swapped line shows up as a wrong prefix. Only the end mark leaves the loop successfully;
  // running out of text fails in next_line().
  for (unsigned number = BasicFirstLine;; ++number) {
    if (lines_.rest().starts_with(EndOfText)) break;
    if (!next_line(line, EndMark)) return false;
    const std::string prefix = std::to_string(number) + " DATA ";
    if (!line.starts_with(prefix)) {
      return fail("line number: \"" + prefix + "\" expected (a line missing or out of order?)");
    }
    line.remove_prefix(prefix.size());
    std::vector<std::uint8_t> bytes;
    std::string_view written;
    if (!data_line(line, BasicBytesPerLine, bytes, written)) return false;
    const auto checksum = hex_byte(written, 0);
    // hex_byte() ignores what follows the pair, hence the separate length test.
    if (!checksum || written.size() != 2) return fail("checksum: not two hexadecimal digits");
    unsigned sum = 0;
    for (const std::uint8_t byte : bytes) sum += byte;
    // The checksum is the low byte of the sum: FF and 02 add up to 257, written as 01.
    if (sum % 256 != *checksum) return fail("checksum: does not match the bytes of the line");
    if (!take(bytes)) return false;
  }
  // Tested before the end address, since with no bytes a header whose end is one below its start
  // would match.
  if (out_.data.empty()) return fail_text("no data lines: a program has at least one byte");
  return expect_end_mark() && check_end_address();
}

// Like basic(), but with decimal addresses without a prefix and no line numbers, so a missing line
// is noticed only through the length of the lines or the end address.
bool Reader::pbf() {
  std::string_view line;
  if (!next_line(line, "the header")) return false;
  std::string_view name;
  if (!addresses(line, "", 10, true, name)) return false;
  out_.program_name = name;
  for (;;) {
    if (lines_.rest().starts_with(EndOfText)) break;
    if (!next_line(line, EndMark)) return false;
    std::vector<std::uint8_t> bytes;
    std::string_view written;
    if (!data_line(line, PbfBytesPerLine, bytes, written)) return false;
    unsigned sum = 0;
    for (const std::uint8_t byte : bytes) sum += byte;
    // The full sum is compared as text, not modulo 256, so a leading zero or any trailing
    // character fails as well. With 120 bytes a line the sum is at most 30600.
    if (written != std::to_string(sum)) {
      return fail("checksum: \"" + shown_text(written) + "\" does not match the bytes of the line");
    }
    if (!take(bytes)) return false;
  }
  if (out_.data.empty()) return fail_text("no data lines: a program has at least one byte");
  return expect_end_mark() && check_end_address();
}

// This layout has no name and no checksums. Its last line is padded, so the real program length
// has to be worked out from the header after all lines are in.
bool Reader::ql() {
  std::string_view line;
  if (!next_line(line, "the header")) return false;
  constexpr std::string_view Header = "1000 DATA ";
  if (!line.starts_with(Header)) return fail("header: does not begin with \"1000 DATA \"");
  std::string_view rest;
  if (!addresses(line.substr(Header.size()), "", 10, false, rest)) return false;
  // Whatever stands before the third number from the right would be a name elsewhere; here it
  // means a surplus field.
  if (!rest.empty()) return fail("header: more than three numbers");
  for (unsigned number = QlFirstLine;; ++number) {
    if (lines_.rest().starts_with(EndOfText)) break;
    if (!next_line(line, EndMark)) return false;
    const std::string prefix = std::to_string(number) + " DATA ";
    if (!line.starts_with(prefix)) {
      return fail("line number: \"" + prefix + "\" expected (a line missing or out of order?)");
    }
    line.remove_prefix(prefix.size());
    constexpr std::size_t GroupText = 2 * QlBytesPerGroup;
    // Four groups of 12 digits and three commas make 51 characters. The exact length is checked
    // first so that the fixed positions below stay inside the line.
    if (line.size() != 4 * GroupText + 3) return fail("data: not four groups of six bytes");
    for (std::size_t group = 0; group < 4; ++group) {
      // Groups start at 0, 13, 26 and 39, which puts the commas at 12, 25 and 38.
      const std::size_t at = group * (GroupText + 1);
      if (group != 0 && line[at - 1] != ',') return fail("data: groups not separated by \",\"");
      if (!hex_bytes(line.substr(at, GroupText), out_.data)) {
        return fail("data: not a run of two-digit hexadecimal bytes");
      }
    }
    // One extra line is allowed because the padding is still counted here; the exact size is
    // settled after the loop.
    if (out_.data.size() > ImageLimit + QlBytesPerLine) {
      return fail("data: more bytes than memory holds");
    }
  }
  if (!expect_end_mark()) return false;
  // The lines are filled up to 24 bytes; the header tells how many are the program's.
  const std::uint32_t start = word_mode_ ? 2u * out_.start : out_.start;
  const std::size_t lines = out_.data.size() / QlBytesPerLine;
  // The difference is taken modulo 65536. Start 32768 and end 32797 give 30 bytes, which needs two
  // lines of 24.
  std::size_t size = static_cast<std::uint16_t>(out_.end + 1 - start);
  // A full 65536 bytes, such as start 0 and end 65535, wraps to 0. The loop below then adds
  // further multiples of 65536 while they fit in the lines read: a size of 4 with 2731 lines
  // (65544 bytes) becomes 65540.
  if (size == 0) size = 0x10000;
  while (size + 0x10000 <= lines * QlBytesPerLine) size += 0x10000;  // word mode: > 64 KiB
  // The program must end on the last line, neither beyond it nor on an earlier one. Testing for
  // zero lines first keeps `lines - 1` from wrapping, and the upper bound keeps the iterator and
  // the resize below within the data.
  if (lines == 0 || size > lines * QlBytesPerLine || size <= (lines - 1) * QlBytesPerLine) {
    return fail_text("header: the end address does not match the " + std::to_string(lines) +
                     " data lines" +
                     (word_mode_ ? "" : " (assembled with /w? then read it in word mode)"));
  }
  // The padding is checked before it is dropped, because a nonzero byte there means that the
  // header and the data disagree.
  if (std::any_of(out_.data.begin() + static_cast<std::ptrdiff_t>(size), out_.data.end(),
                  [](std::uint8_t b) { return b != 0; })) {
    return fail_text("data: bytes other than 00 after the program's end on its last line");
  }
  out_.data.resize(size);
  return true;
}

// There is no header, checksum or address to compare with. Completeness rests on the commas: every
// byte but the last is followed by one, and the closing line must come after a byte without it.
bool Reader::pascal() {
  std::string_view line;
  if (!next_line(line, "the first line") || line != "inline(") {
    return fail("the first line is not \"inline(\"");
  }
  // Set by a byte that ends its line with no comma. After that only the closing line is accepted.
  bool last_seen = false;
  for (;;) {
    if (!next_line(line, "the closing \");\"")) return false;
    if (line == ");") break;
    if (last_seen) return fail("data: a line after the program's last byte");
    if (!line.starts_with('\t')) return fail("data: a line that does not begin with a tab");
    line.remove_prefix(1);
    std::size_t count = 0;
    // Each pass takes "$XX" and the comma after it, if any. For "\t$3E,$01" the second byte leaves
    // the line empty and sets last_seen; for "\t$3E,$01," the trailing comma empties the line with
    // last_seen still false, so more data must follow.
    while (!line.empty()) {
      if (line.size() < 3 || line[0] != '$') return fail("data: \"$XX\" expected");
      const auto byte = hex_byte(line, 1);
      if (!byte) return fail("data: \"$XX\" expected");
      out_.data.push_back(*byte);
      ++count;
      line.remove_prefix(3);
      if (line.empty()) {
        last_seen = true;  // no comma: the program's last byte
      } else if (line[0] == ',') {
        line.remove_prefix(1);
      } else {
        return fail("data: bytes not separated by \",\"");
      }
    }
    // A count of 0 comes from a line that holds only the tab.
    if (count == 0 || count > PascalBytesPerLine) {
      return fail("data: " + std::to_string(count) + " bytes on a line (1 to 16)");
    }
    if (!last_seen && count != PascalBytesPerLine) {
      return fail("data: a line of fewer than 16 bytes before the last");
    }
    if (out_.data.size() > ImageLimit) return fail("data: more bytes than memory holds");
  }
  // Also refuses a text whose closing line follows the first line directly, as no byte has been
  // seen then.
  if (!last_seen) return fail("data: the last byte is followed by \",\"");
  if (!lines_.at_end()) {
    // Moves the line number to the surplus line for the message.
    lines_.next(line);
    return fail("a line after the closing \");\"");
  }
  return true;
}

// Bytes are gathered in a map keyed by address, so records may come in any order; the sorted keys
// then give the lowest and highest address for the image.
bool Reader::intel_hex() {
  std::map<std::uint32_t, std::uint8_t> bytes;
  std::uint32_t upper = 0;  // the address bits above the record's 16
  std::string_view line;
  bool ended = false;
  // Lines are taken without next_line(), so the last record may lack its line end. Missing records
  // are noticed through the end-of-file record instead.
  while (lines_.next(line)) {
    if (ended) {
      // One empty line is tolerated after the end-of-file record, provided that nothing follows
      // it.
      if (line.empty() && lines_.at_end()) break;
      return fail("a record after the end-of-file record");
    }
    if (line.empty() || line[0] != ':') return fail("record: does not begin with \":\"");
    std::vector<std::uint8_t> record;
    // Starts after the colon. An odd number of digits fails too, because hex_byte() finds no
    // second digit at the end.
    for (std::size_t at = 1; at < line.size(); at += 2) {
      const auto byte = hex_byte(line, at, true);
      if (!byte) return fail("record: not a run of two-digit hexadecimal bytes");
      record.push_back(*byte);
    }
    // The five fixed bytes are the count, two address bytes, the type and the checksum. Checking
    // this first makes the indexing below valid.
    if (record.size() < 5 || record.size() != 5u + record[0]) {
      return fail("record: its length does not match its byte count");
    }
    unsigned sum = 0;
    for (const std::uint8_t byte : record) sum += byte;
    // The checksum byte brings the sum of the whole record to a multiple of 256: for
    // ":01000000AA55", 01 + AA + 55 is 100h.
    if (sum % 256 != 0) return fail("record: the checksum does not match");
    const std::uint32_t offset = record[1] << 8 | record[2];
    const std::uint8_t type = record[3];
    // Leaves out the four leading bytes and the checksum. It views `record`, so it holds only for
    // this pass of the loop.
    const std::span<const std::uint8_t> data(record.data() + 4, record[0]);
    switch (type) {
      case 0x00:
        for (std::size_t k = 0; k < data.size(); ++k) {
          // The offset wraps within 64 KiB without carrying into the upper bits: offset FFFFh puts
          // its second byte at `upper` + 0.
          const std::uint32_t address = upper + ((offset + k) & 0xFFFF);
          if (address >= ImageLimit) return fail("record: an address past the end of memory");
          // emplace() does not overwrite, so an address given twice is refused even when both
          // values are equal.
          if (!bytes.emplace(address, data[k]).second) {
            return fail("record: a byte that an earlier record gave already");
          }
        }
        break;
      case 0x01:
        if (!data.empty()) return fail("end-of-file record: holds data");
        ended = true;
        break;
      case 0x02:
      case 0x04:
        if (data.size() != 2) return fail("address record: not two bytes");
        // Type 02 gives a segment, type 04 the upper 16 bits: 1000h in the first and 0001h in the
        // second both yield 10000h. The value stays in force for later data records until another
        // address record replaces it.
        upper = static_cast<std::uint32_t>(data[0] << 8 | data[1]) << (type == 0x02 ? 4 : 16);
        break;
      case 0x03:
      case 0x05:
        // A start address: the image does not need it, the disassembler starts there.
        if (data.size() == 4) {
          const std::uint32_t high = static_cast<std::uint32_t>(data[0] << 8 | data[1]);
          const std::uint32_t low = static_cast<std::uint32_t>(data[2] << 8 | data[3]);
          out_.has_start_address = true;
          // Type 03 holds a segment and an offset, so 1000h and 0010h give 10010h; type 05 holds
          // one 32-bit address. If several such records occur, the last counts.
          out_.start_address = type == 0x03 ? high * 16 + low : high << 16 | low;
        }
        break;
      default:
        return fail("record: unknown record type");
    }
  }
  if (!ended) return fail_text("cut short: no end-of-file record");
  // The first and last map entries are used below, which needs at least one byte.
  if (bytes.empty()) return fail_text("no data records: a program has at least one byte");
  // The image runs from the first byte given to the last; a gap between records is zeros.
  out_.load_address = bytes.begin()->first;
  // Bytes at 100h and 103h give a load address of 100h and four bytes, the middle two zero. Every
  // address was checked against ImageLimit, which bounds this allocation however far apart the
  // records lie.
  out_.data.assign(bytes.rbegin()->first - out_.load_address + 1, 0);
  for (const auto& [address, byte] : bytes) out_.data[address - out_.load_address] = byte;
  return true;
}

}  // namespace

// The fixed beginnings are tried first and the loose .pbf test last. This only picks a reader;
// whether the text is well formed is left to that reader. The first line is cut at LF, so a CR may
// still be attached to it.
ProgramText recognise_program_text(std::string_view content) {
  const std::string_view first = content.substr(0, content.find('\n'));
  if (first.starts_with("999 DATA ")) return ProgramText::Basic;
  if (first.starts_with("1000 DATA ")) return ProgramText::Ql;
  if (first == "inline(" || first == "inline(\r") return ProgramText::Pascal;
  if (first.starts_with(':')) return ProgramText::IntelHex;
  // .pbf: a name and three numbers after commas, more lines after it.
  if (std::count(first.begin(), first.end(), ',') >= 3 && first.size() < content.size()) {
    return ProgramText::Pbf;
  }
  return ProgramText::None;
}

// Returns true only if the whole text was accepted. `word_mode` must match how the program was
// assembled, since the header's start address is read accordingly.
bool read_program_text(std::string_view content, bool word_mode, ReadProgram& out,
                       ReadFailure& failure) {
  return Reader(content, word_mode, out, failure).read(recognise_program_text(content));
}

// Intel HEX and None have no OutputFormat; for them `format` is left unchanged.
bool object_format_of(ProgramText kind, OutputFormat& format) {
  switch (kind) {
    case ProgramText::Basic:
      format = OutputFormat::Basic;
      return true;
    case ProgramText::Pbf:
      format = OutputFormat::Pbf;
      return true;
    case ProgramText::Ql:
      format = OutputFormat::Ql;
      return true;
    case ProgramText::Pascal:
      format = OutputFormat::Pascal;
      return true;
    default:
      return false;
  }
}

}  // namespace hdas
