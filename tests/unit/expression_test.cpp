#include "symbols/expression.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>

#include "symbols/symbol_table.h"

namespace hdas {
namespace {

// No row expects this value as a result, so finding it afterwards means the output was not
// written.
constexpr std::uint16_t Untouched = 0xBEEF;

struct Result {
  Error error;
  ExprKind kind;
  std::uint16_t value;
};

// Evaluates with sentinels in the outputs, so that an error that writes them shows.
Result evaluate(std::string_view text, ExprContext& context) {
  Result result{Ok, ExprKind::Undefined, Untouched};
  result.error = eval_expr(text, context, result.kind, result.value);
  return result;
}

class EvalExpr : public ::testing::Test {
 protected:
  // The order matters: the ORG test reads X as entry 0 and H0F as entry 1. H0F is named like the
  // tail of a hex number, so that X&H0F can be told apart from X&&H0F. LABEL is the one symbol
  // that starts as an address.
  void SetUp() override {
    symbols.define_symbol("X", 0x1234, SymbolKind::Value);
    symbols.define_symbol("H0F", 0x00F0, SymbolKind::Value);
    symbols.define_symbol("LABEL", 0x7000, SymbolKind::Address);
  }

  SymbolTable symbols;
};

struct Case {
  std::string text;
  Error error;
  std::uint16_t value;  // when error is Ok
};

// A row that expects Ok must also come out as Defined, so a table can only use symbols the fixture
// defines. On an error the row's value is ignored, and the output must still hold the sentinel.
void expect_cases(const Case* begin, const Case* end, ExprContext& context) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->text);
    const Result result = evaluate(c->text, context);
    EXPECT_EQ(result.error, c->error);
    if (c->error == Ok) {
      EXPECT_EQ(result.kind, ExprKind::Defined);
      EXPECT_EQ(result.value, c->value);
    } else {
      EXPECT_EQ(result.kind, ExprKind::Undefined);
      EXPECT_EQ(result.value, Untouched);
    }
  }
}

// Some rows traced: -X*2 is 0 - &H2468, which wraps to &HDB98. 6^3|8&9 goes from left to right, 5,
// then 13, then 9, because the bitwise operators share one level. 1<<&H110 shifts by the low byte,
// 16, and gives 0, while 1<<256 shifts by 0 and gives 1. In 1|2=3 the bitwise part comes first, so
// 3=3 yields 1.
TEST_F(EvalExpr, OperatorsAndPrecedence) {
  const Case cases[] = {
      // A sign only at the very start, as 0 followed by the text.
      {"-1", Ok, 65535},
      {"+5", Ok, 5},
      {"-X*2", Ok, 0xDB98},
      {"(-1)", IllegalOperand, 0},
      {"2*-1", IllegalOperand, 0},
      // Arithmetic wraps modulo 65536.
      {"2+3*4", Ok, 14},
      {"(2+3)*4", Ok, 20},
      {"7-2-1", Ok, 4},
      {"1-2", Ok, 65535},
      {"65535+1", Ok, 0},
      {"&H100*&H100", Ok, 0},
      {"65535*65535", Ok, 1},
      {"10/3", Ok, 3},
      {"100/10/5", Ok, 2},
      {"10%3", Ok, 1},
      {"1/0", CouldNotCalculate, 0},
      {"1%0", CouldNotCalculate, 0},
      // Unsigned comparisons, yielding 1 or 0.
      {"-1>1", Ok, 1},
      {"-1<1", Ok, 0},
      {"5=>5", Ok, 1},
      {"5>=5", Ok, 1},
      {"5=<5", Ok, 1},
      {"5<=5", Ok, 1},
      {"5=5", Ok, 1},
      {"5<>5", Ok, 0},
      {"5><5", Ok, 0},
      {"5<>6", Ok, 1},
      {"4>=5", Ok, 0},
      {"6=<5", Ok, 0},
      {"5==5", IllegalOperand, 0},
      {"1<>>2", IllegalOperand, 0},
      {"3>2>0", Ok, 1},  // (3>2)>0
      // Shifts: the count is the low byte; 16 or more clears.
      {"1<<4", Ok, 16},
      {"&H8000>>15", Ok, 1},
      {"&HFFFF>>16", Ok, 0},
      {"1<<16", Ok, 0},
      {"1<<256", Ok, 1},
      {"1<<&H110", Ok, 0},
      {"&HFFFF<<200", Ok, 0},
      {"&HFFFF>>40", Ok, 0},
      {"1<<2>2", Ok, 1},
      // Bitwise operators share one level, below shifts and above comparisons.
      {"6|1", Ok, 7},
      {"6#3", Ok, 2},
      {"6&3", Ok, 2},
      {"6^3", Ok, 5},
      {"6^3|8&9", Ok, 9},
      {"1+2|4", Ok, 7},
      {"1|2=3", Ok, 1},
      {"1|4<<1", Ok, 9},
      // Suffixes, and "!" after them.
      {"&H1234.H", Ok, 0x12},
      {"&H1234.u", Ok, 0x12},
      {"&H1234.L", Ok, 0x34},
      {"&H1234.d", Ok, 0x34},
      {"&H1234.N", Ok, 0xEDCB},
      {"&H1234.X", IllegalOperand, 0},
      {"&H1234.", IllegalOperand, 0},
      {"(&H1234+1).L", Ok, 0x35},
      {"X.H.L", Ok, 0x12},
      {"!0", Ok, 1},
      {"!7", Ok, 0},
      {"!&H0100.L", Ok, 1},
      {"!X.H", Ok, 0},
      {"!0+1", Ok, 2},
      {"!(1-1)", Ok, 1},
      {"!!0", IllegalOperand, 0},
      // Parentheses and what stops the evaluation.
      {"2(3)", CouldNotCalculate, 0},
      {"1|2(3)", CouldNotCalculate, 0},
      {"(1)(2)", CouldNotCalculate, 0},
      {"(1+2", IllegalQuoteOrParen, 0},
      {"((1)", IllegalQuoteOrParen, 0},
      {"(1+2))", Ok, 3},
      {"1+", IllegalOperand, 0},
      {"*2", IllegalOperand, 0},
      {"", IllegalOperand, 0},
  };
  ExprContext context{symbols};
  expect_cases(std::begin(cases), std::end(cases), context);
}

TEST_F(EvalExpr, Operands) {
  const std::string digits257(257, '1');
  const Case cases[] = {
      {"'A'", Ok, 65},
      {"'AB'", Ok, 0x4241},
      {"\"A\"", Ok, 65},
      {"'+'", Ok, 43},
      {"'('+1", Ok, 41},
      {"'\"'", Ok, 34},
      {"'A'B", Ok, 65},  // the closing quote ends the token
      {"''", IllegalOperand, 0},
      {"'ABC'", IllegalOperand, 0},
      {"'AB", IllegalOperand, 0},  // an unclosed quote runs to the end
      {"&B1010", Ok, 10},
      {"&B", Ok, 0},
      {"&B102", IllegalOperand, 0},
      {"&H", IllegalOperand, 0},
      {"&HFFFF", Ok, 65535},
      {"&H10000", OperandRangeOver, 0},
      {"65536", OperandRangeOver, 0},
      {"000255", Ok, 255},
      // Numbers of up to four digits alone, which are read without the evaluator.
      {"0", Ok, 0},
      {"0031", Ok, 31},
      {"9999", Ok, 9999},
      {"&h0", Ok, 0},
      {"&hfF", Ok, 255},
      {"&H12G", IllegalOperand, 0},
      {"12A", IllegalOperand, 0},
      {"12AB", IllegalOperand, 0},
      {"1 + 2", IllegalOperand, 0},  // blanks belong to the token
      {digits257, OperandTooLong, 0},
      {"1+" + digits257, OperandTooLong, 0},
      {std::string(300, 'A'), OperandTooLong, 0},
      {std::string(17, 'A'), IllegalOperand, 0},
      // Symbols; "&" is an operator unless it starts the token.
      {"LABEL+2", Ok, 0x7002},
      {"X&H0F", Ok, 0x0030},
      {"X&&H0F", Ok, 0x0004},
      {"X#&H0F", Ok, 0x0004},
      {"&H10&&H01", Ok, 0},
  };
  ExprContext context{symbols};
  expect_cases(std::begin(cases), std::end(cases), context);
}

TEST_F(EvalExpr, UndefinedSymbolCountsAsZeroInPass1AndFailsInPass2) {
  ExprContext pass1{symbols, Pass::First};
  const Result first = evaluate("UNDEF*0+5", pass1);
  EXPECT_EQ(first.error, Ok);
  EXPECT_EQ(first.kind, ExprKind::Undefined);
  EXPECT_EQ(first.value, 5);
  EXPECT_EQ(evaluate("x+1", pass1).kind, ExprKind::Undefined);  // names are case-sensitive
  EXPECT_EQ(evaluate("UNDEF-1", pass1).value, 65535);

  ExprContext pass2{symbols, Pass::Second};
  const Result second = evaluate("UNDEF*0+5", pass2);
  EXPECT_EQ(second.error, UndefinedLabel);
  EXPECT_EQ(second.kind, ExprKind::Undefined);
  EXPECT_EQ(second.value, Untouched);
  EXPECT_EQ(evaluate("UNDEF/0", pass2).error, CouldNotCalculate);  // the earlier error wins
  const Result defined = evaluate("X+1", pass2);
  EXPECT_EQ(defined.error, Ok);
  EXPECT_EQ(defined.kind, ExprKind::Defined);
  EXPECT_EQ(defined.value, 0x1235);

  // A name alone, which is read without the evaluator, the same way.
  const Result lone_first = evaluate("UNDEF2", pass1);
  EXPECT_EQ(symbols.undefined_name(), "UNDEF2");
  EXPECT_EQ(lone_first.error, Ok);
  EXPECT_EQ(lone_first.kind, ExprKind::Undefined);
  EXPECT_EQ(lone_first.value, 0);
  const Result lone_second = evaluate("UNDEF", pass2);
  EXPECT_EQ(lone_second.error, UndefinedLabel);
  EXPECT_EQ(lone_second.kind, ExprKind::Undefined);
  EXPECT_EQ(lone_second.value, Untouched);
  const Result lone_label = evaluate("LABEL", pass2);
  EXPECT_EQ(lone_label.error, Ok);
  EXPECT_EQ(lone_label.kind, ExprKind::Defined);
  EXPECT_EQ(lone_label.value, 0x7000);
}

// The first undefined name of the last expression that had one, for the error it leads to.
TEST_F(EvalExpr, NotesTheFirstUndefinedName) {
  ExprContext pass1{symbols, Pass::First};
  evaluate("X+AA*BB", pass1);
  EXPECT_EQ(symbols.undefined_name(), "AA");
  evaluate("X+1", pass1);  // an expression without one leaves the name
  EXPECT_EQ(symbols.undefined_name(), "AA");
  ExprContext pass2{symbols, Pass::Second};
  evaluate("(CC)+AA", pass2);
  EXPECT_EQ(symbols.undefined_name(), "CC");
  evaluate("-LONGER_NAME_16CH", pass2);  // a sign at the start is no part of the name
  EXPECT_EQ(symbols.undefined_name(), "LONGER_NAME_16CH");
}

TEST_F(EvalExpr, AddressFlag) {
  const struct {
    std::string text;
    std::uint8_t flag;
  } cases[] = {
      {"X+1", 0},      {"LABEL*0", 1},  // a mention counts even when its value does not
      {"X+(LABEL", 1},                  // set before the error stops the evaluation
      {"UNDEF", 0},    {"5", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ExprContext context{symbols};
    evaluate(c.text, context);
    EXPECT_EQ(context.address_flag, c.flag);
  }

  ExprContext context{symbols};
  context.address_flag = 1;
  evaluate("X", context);
  EXPECT_EQ(context.address_flag, 1);  // never cleared by the evaluator
}

TEST_F(EvalExpr, OrgOperandTurnsSymbolsIntoAddresses) {
  ExprContext org{symbols, Pass::First, true};
  const Result result = evaluate("X+1", org);
  EXPECT_EQ(result.value, 0x1235);
  EXPECT_EQ(org.address_flag, 1);

  ExprContext later{symbols, Pass::Second, false};
  evaluate("X", later);
  EXPECT_EQ(later.address_flag, 1);
  EXPECT_EQ(symbols.symbols()[0].kind, SymbolKind::Address);
  EXPECT_EQ(symbols.symbols()[1].kind, SymbolKind::Value);  // H0F was not mentioned
}

TEST_F(EvalExpr, Nesting) {
  ExprContext context{symbols};
  // The text has 401 characters, so the 256-character limit holds for a token and not for the
  // whole expression. 200 levels have to work; the depth limit tested below is reported like an
  // unclosed parenthesis.
  const std::string deep = std::string(200, '(') + "X" + std::string(200, ')');
  EXPECT_EQ(evaluate(deep, context).value, 0x1234);

  // Far beyond any operand field: must fail cleanly rather than exhaust the stack.
  const std::string absurd = std::string(100000, '(') + "1" + std::string(100000, ')');
  EXPECT_EQ(evaluate(absurd, context).error, IllegalQuoteOrParen);
}

TEST(ParseNumber, Forms) {
  const struct {
    std::string token;
    Error error;
    std::uint16_t value;
  } cases[] = {
      {"", IllegalOperand, 0},
      {"0", Ok, 0},
      {"65535", Ok, 65535},
      {"000255", Ok, 255},
      // Numbers of up to four digits alone, which are read without the evaluator.
      {"0", Ok, 0},
      {"0031", Ok, 31},
      {"9999", Ok, 9999},
      {"&h0", Ok, 0},
      {"&hfF", Ok, 255},
      {"&H12G", IllegalOperand, 0},
      {"12A", IllegalOperand, 0},
      {"65536", OperandRangeOver, 0},
      {"99999999999999999999999", OperandRangeOver, 0},  // saturates, never wraps
      {"99999999999999999999999X", IllegalOperand, 0},   // every character is checked first
      {std::string(255, '0') + "7", Ok, 7},
      {std::string(256, '0') + "7", OperandTooLong, 0},
      {"12AB", IllegalOperand, 0},
      {"0x10", IllegalOperand, 0},
      {"$10", IllegalOperand, 0},
      {"10H", IllegalOperand, 0},
      {"&O17", IllegalOperand, 0},
      {"&", IllegalOperand, 0},
      {"-1", IllegalOperand, 0},
      {"&H1f", Ok, 0x1F},
      {"&haBcD", Ok, 0xABCD},
      {"&H0000FFFF", Ok, 0xFFFF},
      {"&H", IllegalOperand, 0},
      {"&HG", IllegalOperand, 0},
      {"&H10000", OperandRangeOver, 0},
      {"&HFFFFFFFFFFFFFFFFFFFF1", OperandRangeOver, 0},
      {"&b1010", Ok, 10},
      {"&B", Ok, 0},
      {"&B102", IllegalOperand, 0},
      {"&B" + std::string(16, '1'), Ok, 0xFFFF},
      {"&B1" + std::string(16, '0'), OperandRangeOver, 0},
      {"&B" + std::string(70, '1'), OperandRangeOver, 0},
      {"'A'", Ok, 65},
      {"'AB'", Ok, 0x4241},
      {"\"AB\"", Ok, 0x4241},
      {"'\x82\xA0'", Ok, 0xA082},  // a double-byte character: lead byte low
      {"'\xFF'", Ok, 0xFF},
      {"'", IllegalOperand, 0},
      {"''", IllegalOperand, 0},
      {"'ABC'", IllegalOperand, 0},
      {"'A\"", IllegalOperand, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    std::uint16_t value = Untouched;
    EXPECT_EQ(parse_number(c.token, value), c.error);
    EXPECT_EQ(value, c.error == Ok ? c.value : Untouched);
  }
}

}  // namespace
}  // namespace hdas
