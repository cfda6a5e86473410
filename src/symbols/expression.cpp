#include "symbols/expression.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace hdas {

namespace {

constexpr std::size_t MaxTokenLength = 256;
// A text within the operand limits holds far fewer "(" than this; the bound only keeps an
// arbitrarily long text from exhausting the stack.
constexpr int MaxNesting = 512;

// Characters that end a token outside quotes ("&" too, once the token has begun), as a
// table: a token's every character is tested.
constexpr std::array<bool, 256> TokenEnds = [] {
  std::array<bool, 256> ends{};
  for (const char c : std::string_view("+-*/#|^%().<>="))
    ends[static_cast<unsigned char>(c)] = true;
  return ends;
}();

bool is_quote(char c) {
  return c == '"' || c == '\'';
}

std::uint16_t truth(bool condition) {
  return condition ? 1 : 0;
}

// Recursive descent over the text, one member per precedence level, lowest first.
// Every level returns Ok with its value in `value`, or the error that stopped it.
class Evaluator {
 public:
  Evaluator(std::string_view text, ExprContext& context) : text_(text), context_(context) {}

  Error comparison(std::uint16_t& value);
  ExprKind kind() const { return kind_; }

 private:
  Error bitwise(std::uint16_t& value);
  Error shift(std::uint16_t& value);
  Error additive(std::uint16_t& value);
  Error multiplicative(std::uint16_t& value);
  Error unary(std::uint16_t& value);
  Error primary(std::uint16_t& value);

  // The character `ahead` places after the cursor, NUL past the end.
  char peek(std::size_t ahead = 0) const {
    return cursor_ + ahead < text_.size() ? text_[cursor_ + ahead] : '\0';
  }

  std::string_view text_;
  ExprContext& context_;
  std::size_t cursor_ = 0;
  ExprKind kind_ = ExprKind::Defined;
  int nesting_ = 0;
};

Error Evaluator::comparison(std::uint16_t& value) {
  enum class Relation { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };
  std::uint16_t left = 0;
  if (const Error error = bitwise(left)) return error;
  for (;;) {
    const char first = peek();
    const char second = peek(1);
    Relation relation;
    bool doubled = true;
    if (first == '=') {
      if (second == '>') {
        relation = Relation::GreaterOrEqual;
      } else if (second == '<') {
        relation = Relation::LessOrEqual;
      } else {
        relation = Relation::Equal;
        doubled = false;
      }
    } else if (first == '>') {
      if (second == '=') {
        relation = Relation::GreaterOrEqual;
      } else if (second == '<') {
        relation = Relation::NotEqual;
      } else {
        relation = Relation::Greater;
        doubled = false;
      }
    } else if (first == '<') {
      if (second == '=') {
        relation = Relation::LessOrEqual;
      } else if (second == '>') {
        relation = Relation::NotEqual;
      } else {
        relation = Relation::Less;
        doubled = false;
      }
    } else if (first == '(') {
      return CouldNotCalculate;
    } else {
      break;
    }
    cursor_ += doubled ? 2 : 1;
    std::uint16_t right = 0;
    if (const Error error = bitwise(right)) return error;
    switch (relation) {
      case Relation::Equal:
        left = truth(left == right);
        break;
      case Relation::NotEqual:
        left = truth(left != right);
        break;
      case Relation::Less:
        left = truth(left < right);
        break;
      case Relation::Greater:
        left = truth(left > right);
        break;
      case Relation::LessOrEqual:
        left = truth(left <= right);
        break;
      case Relation::GreaterOrEqual:
        left = truth(left >= right);
        break;
    }
  }
  value = left;
  return Ok;
}

Error Evaluator::bitwise(std::uint16_t& value) {
  std::uint16_t left = 0;
  if (const Error error = shift(left)) return error;
  for (;;) {
    const char op = peek();
    if (op == '(') return CouldNotCalculate;  // an operand directly followed by another
    if (op != '|' && op != '#' && op != '&' && op != '^') break;
    ++cursor_;
    std::uint16_t right = 0;
    if (const Error error = shift(right)) return error;
    if (op == '|') {
      left |= right;
    } else if (op == '^') {
      left ^= right;
    } else {
      left &= right;
    }
  }
  value = left;
  return Ok;
}

Error Evaluator::shift(std::uint16_t& value) {
  std::uint16_t left = 0;
  if (const Error error = additive(left)) return error;
  for (;;) {
    const char op = peek();
    // A single "<" or ">" belongs to the comparison level.
    if ((op != '<' && op != '>') || peek(1) != op) break;
    cursor_ += 2;
    std::uint16_t right = 0;
    if (const Error error = additive(right)) return error;
    const unsigned count = right & 0xFFu;
    if (count >= 16) {
      left = 0;
    } else if (op == '<') {
      left = static_cast<std::uint16_t>(static_cast<std::uint32_t>(left) << count);
    } else {
      left = static_cast<std::uint16_t>(left >> count);
    }
  }
  value = left;
  return Ok;
}

Error Evaluator::additive(std::uint16_t& value) {
  std::uint16_t left = 0;
  if (const Error error = multiplicative(left)) return error;
  for (;;) {
    const char op = peek();
    if (op != '+' && op != '-') break;
    ++cursor_;
    std::uint16_t right = 0;
    if (const Error error = multiplicative(right)) return error;
    left = static_cast<std::uint16_t>(op == '+' ? left + right : left - right);
  }
  value = left;
  return Ok;
}

Error Evaluator::multiplicative(std::uint16_t& value) {
  std::uint16_t left = 0;
  if (const Error error = unary(left)) return error;
  for (;;) {
    const char op = peek();
    if (op != '*' && op != '/' && op != '%') break;
    ++cursor_;
    std::uint16_t right = 0;
    if (const Error error = unary(right)) return error;
    if (op == '*') {
      // Widened first: the product of two 16-bit values does not fit a signed int.
      left = static_cast<std::uint16_t>(static_cast<std::uint32_t>(left) * right);
    } else if (right == 0) {
      return CouldNotCalculate;
    } else {
      left = static_cast<std::uint16_t>(op == '/' ? left / right : left % right);
    }
  }
  value = left;
  return Ok;
}

Error Evaluator::unary(std::uint16_t& value) {
  // Only one "!": a second one is read as part of the operand token, which then fails.
  const bool logical_not = peek() == '!';
  if (logical_not) ++cursor_;

  std::uint16_t operand = 0;
  if (peek() == '(') {
    if (nesting_ == MaxNesting) return IllegalQuoteOrParen;
    ++cursor_;
    ++nesting_;
    const Error error = comparison(operand);
    --nesting_;
    if (error) return error;
    if (peek() != ')') return IllegalQuoteOrParen;
    ++cursor_;
  } else if (const Error error = primary(operand)) {
    return error;
  }

  if (peek() == '.') {
    ++cursor_;
    switch (peek()) {
      case 'H':
      case 'h':
      case 'U':
      case 'u':
        operand = static_cast<std::uint16_t>(operand >> 8);
        break;
      case 'L':
      case 'l':
      case 'D':
      case 'd':
        operand &= 0xFFu;
        break;
      case 'N':
      case 'n':
        operand ^= 0xFFFFu;
        break;
      default:
        return IllegalOperand;
    }
    ++cursor_;
  }

  // After the suffix: !X.H is the logical NOT of the high byte.
  value = logical_not ? truth(operand == 0) : operand;
  return Ok;
}

Error Evaluator::primary(std::uint16_t& value) {
  const std::size_t start = cursor_;
  char quote = '\0';
  while (cursor_ < text_.size()) {
    const char c = text_[cursor_];
    if (quote != '\0') {
      ++cursor_;
      if (c == quote) break;  // the closing quote ends the token
      continue;
    }
    if (is_quote(c)) {
      quote = c;
    } else if (TokenEnds[static_cast<unsigned char>(c)] || (c == '&' && cursor_ > start)) {
      break;
    }
    ++cursor_;
  }
  const std::string_view token = text_.substr(start, cursor_ - start);

  std::uint16_t number = 0;
  const Error error = parse_number(token, number);
  if (error == Ok) {
    value = number;
    return Ok;
  }
  if (error != IllegalOperand) return error;

  // Not a number, so a symbol name; an empty token (an operand missing) fails here too.
  if (check_symbol_name(token) != Ok) return IllegalOperand;
  std::uint16_t symbol_value = 0;
  if (context_.symbols.find_symbol(token, symbol_value, context_.in_org, context_.address_flag) !=
      Ok) {
    // Not defined (yet): counts as 0, and the caller learns it from the kind.
    symbol_value = 0;
    if (kind_ != ExprKind::Undefined) context_.symbols.note_undefined(token);
    kind_ = ExprKind::Undefined;
  }
  value = symbol_value;
  return Ok;
}

bool is_binary_digit(char c) {
  return c == '0' || c == '1';
}
bool is_decimal_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_hex_digit(char c) {
  return is_decimal_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

unsigned digit_value(char c) {
  if (c >= 'a') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A') return static_cast<unsigned>(c - 'A' + 10);
  return static_cast<unsigned>(c - '0');
}

// Reads digits already known to be valid in `base`; a value above 65535 gives
// OperandRangeOver. The running value stops growing once it is out of range, so no digit
// count can overflow it.
Error read_digits(std::string_view digits, unsigned base, std::uint16_t& value) {
  constexpr std::uint32_t Limit = 0xFFFF;
  std::uint32_t total = 0;
  for (const char c : digits) {
    total = total * base + digit_value(c);
    if (total > Limit) return OperandRangeOver;
  }
  value = static_cast<std::uint16_t>(total);
  return Ok;
}

bool has_prefix(std::string_view token, char letter) {
  const char lower = static_cast<char>(letter - 'A' + 'a');
  return token.size() >= 2 && token[0] == '&' && (token[1] == letter || token[1] == lower);
}

template <typename IsDigit>
bool all_of(std::string_view text, IsDigit is_digit) {
  for (const char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// The most common operand, a number alone of at most four digits (decimal, or after
// "&H"), read as the evaluator would read it, without the evaluator.
bool lone_number(std::string_view text, std::uint16_t& value) {
  const bool hex = has_prefix(text, 'H');
  const std::string_view digits = hex ? text.substr(2) : text;
  if (digits.empty() || digits.size() > 4) return false;
  if (!(hex ? all_of(digits, is_hex_digit) : all_of(digits, is_decimal_digit))) return false;
  return read_digits(digits, hex ? 16 : 10, value) == Ok;
}

}  // namespace

Error eval_expr(std::string_view text, ExprContext& context, ExprKind& kind, std::uint16_t& value) {
  if (text.empty()) return IllegalOperand;
  if (lone_number(text, value)) {
    kind = ExprKind::Defined;
    return Ok;
  }
  // A name alone, the next most common operand, is one token: its symbol's value.
  if (check_symbol_name(text) == Ok) {
    std::uint16_t symbol_value = 0;
    if (context.symbols.find_symbol(text, symbol_value, context.in_org, context.address_flag) !=
        Ok) {
      context.symbols.note_undefined(text);
      if (context.pass == Pass::Second) return UndefinedLabel;
      kind = ExprKind::Undefined;
      value = 0;
      return Ok;
    }
    kind = ExprKind::Defined;
    value = symbol_value;
    return Ok;
  }
  // A sign is allowed only at the very start: -X*2 reads as 0-(X*2).
  std::string copy;
  if (text.front() == '-' || text.front() == '+') {
    copy = "0";
    copy += text;
    text = copy;
  }

  Evaluator evaluator(text, context);
  std::uint16_t result = 0;
  // Whatever follows the point where no rule applies is ignored.
  if (const Error error = evaluator.comparison(result)) return error;
  if (context.pass == Pass::Second && evaluator.kind() == ExprKind::Undefined)
    return UndefinedLabel;
  kind = evaluator.kind();
  value = result;
  return Ok;
}

Error parse_number(std::string_view token, std::uint16_t& value) {
  if (token.empty()) return IllegalOperand;
  if (token.size() > MaxTokenLength) return OperandTooLong;

  if (is_quote(token.front()) && token.back() == token.front()) {
    // 'A' is one byte; 'AB' puts the first character in the low byte.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(token[i]); };
    if (token.size() == 3) {
      value = byte(1);
    } else if (token.size() == 4) {
      value = static_cast<std::uint16_t>(byte(1) + 256u * byte(2));
    } else {
      return IllegalOperand;
    }
    return Ok;
  }

  if (has_prefix(token, 'B')) {
    const std::string_view digits = token.substr(2);
    if (!all_of(digits, is_binary_digit)) return IllegalOperand;
    return read_digits(digits, 2, value);  // "&B" alone is 0
  }
  if (has_prefix(token, 'H')) {
    const std::string_view digits = token.substr(2);
    if (digits.empty() || !all_of(digits, is_hex_digit)) return IllegalOperand;
    return read_digits(digits, 16, value);
  }
  if (!all_of(token, is_decimal_digit)) return IllegalOperand;
  return read_digits(token, 10, value);
}

}  // namespace hdas
