#include "source/field_splitter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <tuple>

#include "common/byte_scan.h"

namespace hdas {

namespace {

constexpr std::size_t MaxLabelLength = 16;
constexpr std::size_t MaxFieldLength = 256;  // a field reaching this length is an error

// The full-width space is 0x81 0x40; its lead byte is one of the rule bytes below.
constexpr unsigned char FullWidthTrail = 0x40;

// A "(" right after one of these stays inside the operand (an index expression or a
// nested parenthesis); after anything else it starts a new operand.
constexpr std::string_view ParenKeepers = "!+-*/#|^%=<>,($&";

// Bytes that a rule of the walk looks at; every other byte is stored as it is.
constexpr std::string_view RuleBytes("\0\n;: \t,$&+-\"'()\x81", 16);

constexpr std::array<bool, 256> byte_table(std::string_view members) {
  std::array<bool, 256> table{};
  for (const char c : members) table[static_cast<unsigned char>(c)] = true;
  return table;
}
constexpr std::array<bool, 256> IsRuleByte = byte_table(RuleBytes);
// In an operand field "$", "&", "+" and "-" are stored like any other byte: only in the
// mnemonic position do they start a field.
constexpr std::array<bool, 256> IsOperandRuleByte = [] {
  std::array<bool, 256> table = byte_table(RuleBytes);
  for (const char c : std::string_view("$&+-")) table[static_cast<unsigned char>(c)] = false;
  return table;
}();
constexpr std::array<bool, 256> IsParenKeeper = byte_table(ParenKeepers);

// Result of one step: Continue goes on with the next character, anything else ends the
// walk with that result.
constexpr int Continue = -1;

// One walk over one line. Each field is stored in field_buffer followed by a NUL, the
// next field right after that NUL. The pointer slot of a field is filled when the field
// is left (a new field starts, or the walk ends), so a stored character costs one write.
class Splitter {
 public:
  explicit Splitter(Fields& fields) : f_(fields), buffer_(fields.field_buffer.data()) {}

  Error run(std::string_view line);
  void finish();

 private:
  static constexpr std::size_t BufferSize = std::tuple_size_v<decltype(Fields::field_buffer)>;

  std::size_t length() const { return pos_ - start_; }
  std::string_view current() const { return {buffer_ + start_, length()}; }
  std::string_view& slot() { return index_ == 0 ? f_.mnemonic_text : f_.operand_text[index_ - 1]; }
  bool quoted() const { return in_double_ || in_single_; }
  int open_at_end() const { return quoted() || depth_ != 0 ? IllegalQuoteOrParen : Ok; }

  int store(char c) {
    // Room for the character and the NUL after it. A line from the reader never fills
    // the buffer; a longer text given directly is cut off here as a too-long operand.
    if (pos_ + 1 >= BufferSize) return OperandTooLong;
    buffer_[pos_++] = c;
    return length() >= MaxFieldLength ? OperandTooLong : Continue;
  }
  // Stores `count` ordinary bytes as `count` calls of store() would, stopping where the
  // first of them would fail.
  int store_run(const char* bytes, std::size_t count) {
    const std::size_t room = pos_ + 1 < BufferSize ? BufferSize - 1 - pos_ : 0;
    const std::size_t before_limit = MaxFieldLength - length();  // the last one still stored
    if (count <= room && count < before_limit) {
      std::memcpy(buffer_ + pos_, bytes, count);
      pos_ += count;
      return Continue;
    }
    const std::size_t stored = std::min(room, before_limit);
    std::memcpy(buffer_ + pos_, bytes, stored);
    pos_ += stored;
    return OperandTooLong;
  }
  int advance();
  int start_field();
  void copy_comment(std::string_view rest);

  int white_space(char c, bool jr_rule);
  int colon();
  int comma();
  int quote(char c, bool& mine, bool other);
  int open_paren();
  int close_paren();

  Fields& f_;
  char* buffer_;
  int index_ = 0;  // 0: mnemonic position, 1..127: operand fields
  std::size_t start_ = 0;
  std::size_t pos_ = 0;  // where the next character of the current field goes
  bool label_taken_ = false;
  bool in_double_ = false;
  bool in_single_ = false;
  std::size_t depth_ = 0;
};

// Leaves the current field in place and moves to the position after its NUL.
int Splitter::advance() {
  const std::size_t next = pos_ + 1;
  if (next >= BufferSize) return OperandTooLong;
  buffer_[pos_] = '\0';
  buffer_[next] = '\0';
  start_ = pos_ = next;
  return Continue;
}

// Called only when the current field is not empty.
int Splitter::start_field() {
  slot() = current();
  // The 128th operand is never started: the rest of the line is ignored.
  if (index_ == MaxOperandFields) return open_at_end();
  if (const int s = advance(); s != Continue) return s;
  ++index_;
  if (index_ > f_.filled_slots) f_.filled_slots = index_;
  return Continue;
}

void Splitter::copy_comment(std::string_view rest) {
  std::size_t end = byte_scan::find_lf_or_nul(rest.data(), rest.size());
  const std::size_t at = pos_ + 1;
  const std::size_t room = at < BufferSize ? BufferSize - at - 1 : 0;
  end = std::min(end, room);
  if (at < BufferSize) {
    buffer_[pos_] = '\0';
    std::copy_n(rest.data(), end, buffer_ + at);
    buffer_[at + end] = '\0';
  }
  f_.comment_text = {buffer_ + (at < BufferSize ? at : 0), end};
}

int Splitter::white_space(char c, bool jr_rule) {
  if (quoted()) return store(c);
  // In ",JR label" the space stays, so that the operand keeps its two words apart.
  if (jr_rule && index_ >= 2 && length() == 3) {
    const std::string_view field = current();
    if (field == ",JR" || field == ",jr") return store(' ');
  }
  if (length() == 0) return Continue;
  if (index_ == 0) return start_field();
  return Continue;
}

int Splitter::colon() {
  if (label_taken_ && index_ == 0) return LabelTypeMismatch;
  if (index_ >= 1) return IllegalOperand;
  if (length() > MaxLabelLength) return LabelTooLong;
  f_.has_label = true;
  f_.label_text = current();
  label_taken_ = true;
  return advance();
}

int Splitter::comma() {
  if (!quoted() && length() > 0) {
    if (const int s = start_field(); s != Continue) return s;
  }
  return store(',');
}

// A quote of the other kind inside an open one is an ordinary character.
int Splitter::quote(char c, bool& mine, bool other) {
  if (!other) {
    if (!mine && index_ == 0 && length() > 0) {
      if (const int s = start_field(); s != Continue) return s;
    }
    mine = !mine;
  }
  return store(c);
}

int Splitter::open_paren() {
  if (quoted()) return store('(');
  ++depth_;
  if (length() > 0) {
    if (index_ >= 1 && !IsParenKeeper[static_cast<unsigned char>(buffer_[pos_ - 1])]) {
      f_.paren_split = 1;
      if (const int s = start_field(); s != Continue) return s;
    } else if (index_ == 0) {
      if (const int s = start_field(); s != Continue) return s;
    }
  }
  return store('(');
}

int Splitter::close_paren() {
  if (const int s = store(')'); s != Continue) return s;
  if (quoted()) return Continue;
  if (depth_ == 0) return IllegalQuoteOrParen;
  --depth_;
  return Continue;
}

Error Splitter::run(std::string_view line) {
  const char* text = line.data();
  const std::size_t size = line.size();
  for (std::size_t i = 0; i < size; ++i) {
    const char c = text[i];
    int step;
    const std::array<bool, 256>& rules = index_ == 0 ? IsRuleByte : IsOperandRuleByte;
    if (!rules[static_cast<unsigned char>(c)]) {
      // A run of ordinary bytes is stored in one piece, as far as the limits allow.
      std::size_t end = i + 1;
      while (end < size && !rules[static_cast<unsigned char>(text[end])]) ++end;
      if (const int s = store_run(text + i, end - i); s != Continue) return static_cast<Error>(s);
      i = end - 1;
      continue;
    }
    switch (c) {
      case '\0':
      case '\n':
        return static_cast<Error>(open_at_end());
      case ';':
        if (!quoted()) {
          copy_comment(line.substr(i));
          return Ok;
        }
        step = store(c);
        break;
      case ' ':
      case '\t':
        step = white_space(c, true);
        // Outside quotes, white space right after white space changes nothing: the field
        // is then empty, or an operand (where it is dropped), or holds ",JR " already.
        if (step == Continue && !quoted()) i = byte_scan::skip_blanks(text, i + 1, size) - 1;
        break;
      case ':':
        step = quoted() || depth_ != 0 ? store(c) : colon();
        break;
      case ',':
        step = comma();
        break;
      case '$':
      case '&':
      case '+':
      case '-':
        step = index_ == 0 && !quoted() && length() > 0 ? start_field() : Continue;
        if (step == Continue) step = store(c);
        break;
      case '"':
        step = quote(c, in_double_, in_single_);
        break;
      case '\'':
        step = quote(c, in_single_, in_double_);
        break;
      case '(':
        step = open_paren();
        break;
      case ')':
        step = close_paren();
        break;
      default:  // 0x81
        if (i + 1 < size && static_cast<unsigned char>(text[i + 1]) == FullWidthTrail) {
          ++i;
          if (quoted()) {
            step = store(c);
            if (step == Continue) step = store(text[i]);
          } else {
            step = white_space(' ', false);
          }
        } else {
          step = store(c);
        }
        break;
    }
    if (step != Continue) return static_cast<Error>(step);
  }
  return static_cast<Error>(open_at_end());
}

// Fills the slot of the field the walk ended in. Absent fields are empty views; only the
// last field can have ended empty.
void Splitter::finish() {
  if (pos_ < BufferSize) buffer_[pos_] = '\0';
  slot() = length() == 0 ? std::string_view{} : current();
  f_.operand_count = length() == 0 && index_ > 0 ? index_ - 1 : index_;
}

}  // namespace

void Fields::clear_split() {
  split_ = false;
  has_label = false;
  label_text = {};
  mnemonic_text = {};
  // Only the slots the last split reached can hold a field.
  std::fill_n(operand_text.begin(), filled_slots, std::string_view{});
  filled_slots = 0;
  operand_count = 0;
  comment_text = {};
  paren_split = 0;
}

Error split_fields(std::string_view line, Fields& fields) {
  fields.clear();
  fields.split_ = true;
  Splitter splitter(fields);
  const Error result = splitter.run(line);
  splitter.finish();
  return result;
}

}  // namespace hdas
