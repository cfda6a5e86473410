#include "source/field_splitter.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace hdas {

namespace {

constexpr std::size_t MaxLabelLength = 16;
constexpr std::size_t MaxFieldLength = 256;  // a field reaching this length is an error

// A "(" right after one of these stays inside the operand (an index expression or a
// nested parenthesis); after anything else it starts a new operand.
constexpr std::string_view ParenKeepers = "!+-*/#|^%=<>,($&";

constexpr unsigned char FullWidthLead = 0x81;
constexpr unsigned char FullWidthTrail = 0x40;

// One walk over one line. Each field is stored in field_buffer followed by a NUL, the
// next field right after that NUL. A step returns nothing to go on, or the result that
// ends the walk.
class Splitter {
 public:
  explicit Splitter(Fields& fields) : f_(fields) {}

  Error run(std::string_view line);
  void finish();

 private:
  using Step = std::optional<Error>;

  char* buffer() { return f_.field_buffer.data(); }
  std::string_view current() { return {buffer() + start_, length_}; }
  std::string_view& slot() { return index_ == 0 ? f_.mnemonic_text : f_.operand_text[index_]; }
  bool quoted() const { return in_double_ || in_single_; }
  Error open_at_end() const { return quoted() || depth_ != 0 ? IllegalQuoteOrParen : Ok; }

  Step store(char c);
  Step advance();
  Step start_field();
  void copy_comment(std::string_view rest);

  Step white_space(char c, bool jr_rule);
  Step colon();
  Step comma();
  Step quote(char c, bool& mine, bool other);
  Step open_paren();
  Step close_paren();

  Fields& f_;
  int index_ = 0;  // 0: mnemonic position, 1..127: operand fields
  std::size_t start_ = 0;
  std::size_t length_ = 0;
  bool label_taken_ = false;
  bool in_double_ = false;
  bool in_single_ = false;
  std::size_t depth_ = 0;
};

Splitter::Step Splitter::store(char c) {
  // Room for the character and the NUL after it. A line from the reader never fills the
  // buffer; a longer text given directly is cut off here as a too-long operand.
  if (start_ + length_ + 1 >= f_.field_buffer.size()) return OperandTooLong;
  buffer()[start_ + length_] = c;
  ++length_;
  buffer()[start_ + length_] = '\0';
  slot() = current();
  if (length_ >= MaxFieldLength) return OperandTooLong;
  return std::nullopt;
}

// Leaves the current field in place and moves to the position after its NUL.
Splitter::Step Splitter::advance() {
  const std::size_t next = start_ + length_ + 1;
  if (next >= f_.field_buffer.size()) return OperandTooLong;
  buffer()[next] = '\0';
  start_ = next;
  length_ = 0;
  return std::nullopt;
}

Splitter::Step Splitter::start_field() {
  // The 128th operand is never started: the rest of the line is ignored.
  if (index_ == MaxOperandFields) return open_at_end();
  if (Step s = advance()) return s;
  ++index_;
  return std::nullopt;
}

void Splitter::copy_comment(std::string_view rest) {
  rest = rest.substr(0, rest.find_first_of(std::string_view("\0\n", 2)));
  const std::size_t at = start_ + length_ + 1;
  const std::size_t size = f_.field_buffer.size();
  const std::size_t room = at < size ? size - at - 1 : 0;
  rest = rest.substr(0, room);
  std::copy(rest.begin(), rest.end(), buffer() + at);
  if (at < size) buffer()[at + rest.size()] = '\0';
  f_.comment_text = {buffer() + (at < size ? at : 0), rest.size()};
}

Splitter::Step Splitter::white_space(char c, bool jr_rule) {
  if (quoted()) return store(c);
  // In ",JR label" the space stays, so that the operand keeps its two words apart.
  if (jr_rule && index_ >= 2 && (current() == ",JR" || current() == ",jr")) return store(' ');
  if (length_ == 0) return std::nullopt;
  if (index_ == 0) return start_field();
  return std::nullopt;
}

Splitter::Step Splitter::colon() {
  if (label_taken_ && index_ == 0) return LabelTypeMismatch;
  if (index_ >= 1) return IllegalOperand;
  if (length_ > MaxLabelLength) return LabelTooLong;
  f_.has_label = true;
  f_.label_text = current();
  f_.mnemonic_text = {};
  label_taken_ = true;
  return advance();
}

Splitter::Step Splitter::comma() {
  if (!quoted() && length_ > 0) {
    if (Step s = start_field()) return s;
  }
  return store(',');
}

// A quote of the other kind inside an open one is an ordinary character.
Splitter::Step Splitter::quote(char c, bool& mine, bool other) {
  if (!other) {
    if (!mine && index_ == 0 && length_ > 0) {
      if (Step s = start_field()) return s;
    }
    mine = !mine;
  }
  return store(c);
}

Splitter::Step Splitter::open_paren() {
  if (quoted()) return store('(');
  ++depth_;
  if (length_ > 0) {
    if (index_ >= 1 && ParenKeepers.find(current().back()) == std::string_view::npos) {
      f_.paren_split = 1;
      if (Step s = start_field()) return s;
    } else if (index_ == 0) {
      if (Step s = start_field()) return s;
    }
  }
  return store('(');
}

Splitter::Step Splitter::close_paren() {
  if (Step s = store(')')) return s;
  if (quoted()) return std::nullopt;
  if (depth_ == 0) return IllegalQuoteOrParen;
  --depth_;
  return std::nullopt;
}

Error Splitter::run(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    Step step;
    switch (c) {
      case '\0':
      case '\n':
        return open_at_end();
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
        if (index_ == 0 && !quoted() && length_ > 0) step = start_field();
        if (!step) step = store(c);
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
      default:
        if (static_cast<unsigned char>(c) == FullWidthLead && i + 1 < line.size() &&
            static_cast<unsigned char>(line[i + 1]) == FullWidthTrail) {
          ++i;
          if (quoted()) {
            step = store(c);
            if (!step) step = store(line[i]);
          } else {
            step = white_space(' ', false);
          }
        } else {
          step = store(c);
        }
        break;
    }
    if (step) return *step;
  }
  return open_at_end();
}

// Absent fields are empty views; only the last field can have ended empty.
void Splitter::finish() {
  if (length_ == 0) slot() = {};
  f_.operand_count = length_ == 0 && index_ > 0 ? index_ - 1 : index_;
}

}  // namespace

void Fields::clear() {
  has_label = false;
  label_text = {};
  mnemonic_text = {};
  operand_text.fill({});
  operand_count = 0;
  comment_text = {};
  paren_split = 0;
}

Error split_fields(std::string_view line, Fields& fields) {
  fields.clear();
  Splitter splitter(fields);
  const Error result = splitter.run(line);
  splitter.finish();
  return result;
}

}  // namespace hdas
