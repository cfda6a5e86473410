/*
 * Checks how one operand's text is turned into a class, a value and two flags. Table rows pair a
 * request with its expected result, and a parameterised fixture passes each row to
 * classify_operand in the first pass, over a symbol table holding three symbols. Plain tests after
 * the tables cover the second pass, where an undefined symbol is an error, and call the smaller
 * classifiers directly, with text they take and text they refuse.
 */
#include "hd61700/operands.h"

#include <gtest/gtest.h>

#include <string>

namespace hdas {
namespace {

using namespace operand_class;

// Rows fill the fields by position. Neighbours such as mnemonic and text, or value, specific and
// jr_sign, share a type, so reordering them here would still compile and silently change what each
// row means.
struct OperandCase {
  // Counts from 1 and can change the result: "IE" after PST is class 0x0B00 as operand 1, but an
  // undefined expression as operand 2.
  int number;
  std::string_view mnemonic;
  std::string_view text;
  Dialect dialect;
  std::uint16_t specific_index;  // an earlier operand named SX, SY or SZ
  Error error;
  // Index forms put prefix and offset kind into one number. The high byte is 02 for "(IX+", 03 for
  // "(IX-", 04 for "(IZ+" and 05 for "(IZ-". The low byte is 80 for a plain register, 90, A0 or B0
  // for registers 0, 30 and 31 when no earlier operand named a specific one, 0D for a known number
  // and 0E for an undefined one. So "(IX-$30)" is 0x03A0.
  std::uint16_t operand_class;
  // An undefined symbol counts as 0, so "(iX+5)" gives 5. A leading minus wraps to 16 bits, "-5"
  // for LD being 65536 - 5 = 0xFFFB, except for JR, where the value stays 5 and jr_sign holds the
  // sign.
  std::uint16_t value;
  // Tells a register given by name from the same one given by number: "$SX" and "$31" are both
  // RegSX with value 31, but only the first has 1 here. The EU form "#0" counts as a name.
  std::uint16_t specific;
  // Holds 1 for a leading "+" and 2 for a leading "-" after JR; "+5" after JP leaves it 0.
  std::uint16_t jr_sign;
};

// googletest finds this operator through the argument's namespace and prints the row with it when
// a check fails; without it the message would show the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const OperandCase& c) {
  return out << "operand " << c.number << " \"" << c.text << "\" of " << c.mnemonic << " (dialect "
             << static_cast<int>(c.dialect) << ", specific " << c.specific_index << ")";
}

// Short, stable names: the mnemonic and the case's position, "LD_3".
std::string case_name(const testing::TestParamInfo<OperandCase>& info) {
  // googletest wants unique names made of letters, digits and underscores, which rules out the
  // operand text with its "$" and "(". The index counts from 0 within one instantiation, so a row
  // inserted in the middle renames the later ones.
  return std::string(info.param.mnemonic) + "_" + std::to_string(info.index);
}

constexpr Dialect AI = Dialect::AI;
constexpr Dialect KC = Dialect::KC;
constexpr Dialect EU = Dialect::EU;

// Symbols of every case: Target (mixed case) and One are defined, nothing else is.
class Classification : public testing::TestWithParam<OperandCase> {
 protected:
  // Runs before every row on a newly built fixture, so no symbol carries over from one row to the
  // next. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ASSERT_EQ(symbols.define_symbol("Target", 0x1234, SymbolKind::Address), Ok);
    ASSERT_EQ(symbols.define_symbol("One", 1, SymbolKind::Value), Ok);
    // Lies above the largest index offset: "(IX+BIG)" is out of range just as "(IX+256)" is,
    // whereas 255 is accepted.
    ASSERT_EQ(symbols.define_symbol("BIG", 300, SymbolKind::Value), Ok);
  }

  SymbolTable symbols;
};

TEST_P(Classification, GivesClassValueAndFlags) {
  const OperandCase& c = GetParam();
  // The first pass accepts an unknown symbol in an expression or index offset and marks the class
  // as undefined. A register number has to be known even now, so "$X" fails.
  ExprContext expr{symbols, Pass::First};
  // Text comes before mnemonic here, the reverse of their order in OperandCase. Both are string
  // views in the row, so a swap would compile.
  const OperandRequest request{c.number, c.text, c.mnemonic, c.dialect, c.specific_index};
  ClassifiedOperand out;
  // A marker, so that on failure an untouched class can be told from one that was overwritten,
  // even with 0.
  out.operand_class = 0xEEEE;
  ASSERT_EQ(classify_operand(request, expr, out), c.error);
  if (c.error != Ok) {
    EXPECT_EQ(out.operand_class, 0xEEEE) << "outputs are left alone on failure";
    return;
  }
  EXPECT_EQ(out.operand_class, c.operand_class);
  EXPECT_EQ(out.value, c.value);
  EXPECT_EQ(out.specific, c.specific);
  EXPECT_EQ(out.jr_sign, c.jr_sign);
}

// Main registers and the names SX, SY, SZ after "$".
INSTANTIATE_TEST_SUITE_P(
    Registers, Classification,
    testing::Values(
        OperandCase{2, "LD", "$5", AI, 0, Ok, Reg, 5, 0, 0},
        OperandCase{2, "LD", "$31", AI, 0, Ok, RegSX, 31, 0, 0},
        OperandCase{2, "LD", "$30", AI, 0, Ok, RegSY, 30, 0, 0},
        OperandCase{2, "LD", "$0", AI, 0, Ok, RegSZ, 0, 0, 0},
        OperandCase{2, "LD", "$SX", AI, 0, Ok, RegSX, 31, 1, 0},
        OperandCase{2, "LD", "$sy", AI, 0, Ok, RegSY, 30, 1, 0},
        OperandCase{2, "LD", "$(Sz)", AI, 0, Ok, RegSZ, 0, 1, 0},
        OperandCase{1, "LD", "$SX", KC, 0, Ok, RegSX, 31, 1, 0},
        // After an operand that named SX, numbers are plain registers and names are refused.
        OperandCase{2, "LD", "$31", AI, 1, Ok, Reg, 31, 0, 0},
        OperandCase{2, "LD", "$0", AI, 1, Ok, Reg, 0, 0, 0},
        OperandCase{2, "LD", "$SY", AI, 1, IllegalRegisterNumber, 0, 0, 0, 0},
        OperandCase{2, "LD", "$SX", AI, 1, IllegalRegisterNumber, 0, 0, 0, 0},
        OperandCase{2, "LD", "$One+2", AI, 0, Ok, Reg, 3, 0, 0},
        OperandCase{2, "LD", "$&H1F", AI, 0, Ok, RegSX, 31, 0, 0},
        OperandCase{2, "LD", "$32", AI, 0, IllegalRegisterNumber, 0, 0, 0, 0},
        OperandCase{2, "LD", "$-1", AI, 0, IllegalRegisterNumber, 0, 0, 0, 0},
        OperandCase{2, "LD", "$X", AI, 0, UndefinedLabel, 0, 0, 0, 0},    // in pass 1 as well
        OperandCase{2, "LD", "$one", AI, 0, UndefinedLabel, 0, 0, 0, 0},  // names keep their case
        OperandCase{2, "LD", "$", AI, 0, IllegalOperand, 0, 0, 0, 0},
        OperandCase{2, "LD", "$1/0", AI, 0, CouldNotCalculate, 0, 0, 0, 0},
        // Six characters or more are never a name: "(SX)0" is evaluated, SX an unknown symbol.
        OperandCase{2, "LD", "$(SX)0", AI, 0, UndefinedLabel, 0, 0, 0, 0},
        // "#" forms are EU only.
        OperandCase{2, "LD", "#0", AI, 0, IllegalOperand, 0, 0, 0, 0},
        OperandCase{2, "LD", "#0", EU, 0, Ok, RegSX, 31, 1, 0},
        OperandCase{1, "LD", "#1", EU, 0, Ok, RegSY, 30, 1, 0},
        OperandCase{2, "LD", "#2", EU, 0, Ok, RegSZ, 0, 1, 0},
        OperandCase{2, "LD", "#2", EU, 1, IllegalRegisterNumber, 0, 0, 0, 0},
        OperandCase{2, "LD", "#3", EU, 0, IllegalRegisterNumber, 0, 0, 0, 0},
        OperandCase{2, "LD", "#", EU, 0, IllegalRegisterNumber, 0, 0, 0, 0},
        OperandCase{2, "LD", "#00000", EU, 0, IllegalRegisterNumber, 0, 0, 0, 0},
        OperandCase{2, "LD", "$SX", EU, 0, Ok, RegSX, 31, 1, 0}),
    case_name);

// Register indirect and the index forms.
INSTANTIATE_TEST_SUITE_P(
    Parenthesised, Classification,
    testing::Values(
        OperandCase{2, "LD", "($30)", AI, 0, Ok, IndSY, 30, 0, 0},
        OperandCase{2, "LD", "($31)", AI, 0, Ok, IndSX, 31, 0, 0},
        OperandCase{2, "LD", "($0)", AI, 0, Ok, IndSZ, 0, 0, 0},
        OperandCase{2, "LD", "($7)", AI, 0, Ok, Ind, 7, 0, 0},
        OperandCase{2, "LD", "($31)", AI, 1, Ok, Ind, 31, 0, 0},
        OperandCase{2, "LD", "($SX)", AI, 0, Ok, IndSX, 31, 1, 0},
        OperandCase{2, "LD", "($(SY))", AI, 0, Ok, IndSY, 30, 1, 0},
        OperandCase{2, "LD", "($SX)", AI, 1, IllegalRegisterNumber, 0, 0, 0, 0},
        OperandCase{2, "LD", "($40)", AI, 0, IllegalRegisterNumber, 0, 0, 0, 0},
        OperandCase{2, "LD", "(#0)", EU, 0, Ok, IndSX, 31, 1, 0},
        OperandCase{2, "LD", "(IX+$5)", AI, 0, Ok, 0x0280, 5, 0, 0},
        OperandCase{2, "LD", "(IX+$31)", AI, 0, Ok, 0x02B0, 31, 0, 0},
        OperandCase{2, "LD", "(IX-$30)", AI, 0, Ok, 0x03A0, 30, 0, 0},
        OperandCase{2, "LD", "(iz+$0)", AI, 0, Ok, 0x0490, 0, 0, 0},
        OperandCase{2, "LD", "(IZ-$5)", AI, 0, Ok, 0x0580, 5, 0, 0},
        OperandCase{2, "LD", "(Iz-$31)", AI, 1, Ok, 0x0580, 31, 0, 0},
        OperandCase{2, "LD", "(IX+$SX)", AI, 0, Ok, 0x02B0, 31, 1, 0},
        OperandCase{2, "LD", "(IX+#1)", EU, 0, Ok, 0x02A0, 30, 1, 0},
        OperandCase{2, "LD", "(IX+$32)", AI, 0, IllegalRegisterNumber, 0, 0, 0, 0},
        OperandCase{2, "LD", "(IX+$Q)", AI, 0, UndefinedLabel, 0, 0, 0, 0},
        OperandCase{2, "LD", "(IZ-10)", AI, 0, Ok, 0x050D, 10, 0, 0},
        OperandCase{2, "LD", "(Ix-255)", AI, 0, Ok, 0x030D, 255, 0, 0},
        OperandCase{2, "LD", "(ix+One*2)", AI, 0, Ok, 0x020D, 2, 0, 0},
        OperandCase{2, "LD", "(IX+Later)", AI, 0, Ok, 0x020E, 0, 0, 0},
        OperandCase{2, "LD", "(IX+256)", AI, 0, OperandRangeOver, 0, 0, 0, 0},
        OperandCase{2, "LD", "(IX+BIG)", AI, 0, OperandRangeOver, 0, 0, 0, 0},
        OperandCase{2, "LD", "(IX+)", AI, 0, IllegalOperand, 0, 0, 0, 0},
        // Only the twelve spellings are prefixes: "(iX+" is an expression, iX an unknown symbol.
        OperandCase{2, "LD", "(iX+5)", AI, 0, Ok, ExprUndefined, 5, 0, 0},
        OperandCase{2, "LD", "(IY+5)", AI, 0, Ok, ExprUndefined, 5, 0, 0},
        OperandCase{2, "LD", "(2+3)*4", AI, 0, Ok, ExprDefined, 20, 0, 0},
        OperandCase{2, "LD", "(One)", AI, 0, Ok, ExprDefined, 1, 0, 0}),
    case_name);

// Special registers and conditions as operand 1.
INSTANTIATE_TEST_SUITE_P(
    NamedFirstOperands, Classification,
    testing::Values(OperandCase{1, "PST", "IE", AI, 0, Ok, 0x0B00, 0, 0, 0},
                    OperandCase{1, "pst", "ua", KC, 0, Ok, 0x0900, 0, 0, 0},
                    OperandCase{1, "PRE", "SS", AI, 0, Ok, 0x0F00, 0, 0, 0},
                    OperandCase{1, "GRE", "KY", AI, 0, Ok, 0x0D00, 0, 0, 0},
                    OperandCase{1, "PSRM", "SZ", AI, 0, Ok, 0x1500, 0, 0, 0},
                    OperandCase{1, "PST", "CS", EU, 0, Ok, 0x0800, 0, 0, 0},
                    OperandCase{1, "PST", "CS", AI, 0, Ok, ExprUndefined, 0, 0, 0},
                    OperandCase{1, "PRA", "#0", EU, 0, Ok, 0x1300, 0, 0, 0},
                    OperandCase{1, "PRAL", "#2", EU, 0, Ok, 0x1500, 0, 0, 0},
                    OperandCase{1, "PSR", "SX", EU, 0, Ok, ExprUndefined, 0, 0,
                                0},  // PSR is no EU name
                    OperandCase{2, "PST", "IE", AI, 0, Ok, ExprUndefined, 0, 0, 0},
                    OperandCase{1, "JP", "Z", AI, 0, Ok, 0x1500, 0, 0, 0},
                    OperandCase{1, "cal", "nc", AI, 0, Ok, 0x1A00, 0, 0, 0},
                    OperandCase{1, "RTN", "NLZ", EU, 0, Ok, 0x1B00, 0, 0, 0},
                    OperandCase{1, "JR", "LNZ", AI, 0, Ok, 0x1B00, 0, 0, 0},
                    OperandCase{1, "LD", "Z", AI, 0, Ok, ExprUndefined, 0, 0, 0},
                    OperandCase{2, "JP", "Z", AI, 0, Ok, ExprUndefined, 0, 0, 0}),
    case_name);

// Relative-jump operands, JR offsets and the EU byte counts.
INSTANTIATE_TEST_SUITE_P(
    JumpsAndCounts, Classification,
    testing::Values(OperandCase{3, "LD", "JR Target", AI, 0, Ok, ExprDefined, 0x1234, 0, 0},
                    OperandCase{3, "LD", "jr Target", AI, 0, Ok, ExprDefined, 0x1234, 0, 0},
                    OperandCase{3, "LD", "JR TARGET", AI, 0, Ok, ExprUndefined, 0, 0, 0},
                    OperandCase{3, "LD", "J.Target", AI, 0, Ok, ExprDefined, 0x1234, 0, 0},
                    OperandCase{3, "LD", "j.Target", AI, 0, Ok, ExprDefined, 0x1234, 0, 0},
                    OperandCase{3, "LD", "J.H", AI, 0, Ok, ExprUndefined, 0, 0, 0},
                    OperandCase{3, "LD", "JR ", AI, 0, IllegalOperand, 0, 0, 0, 0},
                    OperandCase{2, "LD", "J.$5", AI, 0, IllegalOperand, 0, 0, 0, 0},
                    OperandCase{1, "JR", "-5", AI, 0, Ok, ExprDefined, 5, 0, 2},
                    OperandCase{1, "jr", "+127", AI, 0, Ok, ExprDefined, 127, 0, 1},
                    OperandCase{2, "JR", "-One", AI, 0, Ok, ExprDefined, 1, 0, 2},
                    OperandCase{1, "JR", "-", AI, 0, IllegalOperand, 0, 0, 0, 0},
                    OperandCase{2, "LD", "-5", AI, 0, Ok, ExprDefined, 0xFFFB, 0, 0},
                    OperandCase{1, "JP", "+5", AI, 0, Ok, ExprDefined, 5, 0, 0},
                    OperandCase{3, "LDL", "L4", EU, 0, Ok, ExprDefined, 4, 0, 0},
                    OperandCase{2, "PPOL", "l2", EU, 0, Ok, ExprDefined, 2, 0, 0},
                    OperandCase{3, "LDL", "L8", EU, 0, Ok, ExprDefined, 8, 0, 0},
                    OperandCase{3, "LDL", "L9", EU, 0, Ok, ExprUndefined, 0, 0, 0},
                    OperandCase{3, "LDL", "L1", EU, 0, Ok, ExprUndefined, 0, 0, 0},
                    OperandCase{3, "LDL", "LX", EU, 0, Ok, ExprUndefined, 0, 0, 0},
                    OperandCase{1, "LDL", "L4", EU, 0, Ok, ExprUndefined, 0, 0, 0},
                    OperandCase{4, "LDL", "L4", EU, 0, Ok, ExprUndefined, 0, 0, 0},
                    OperandCase{3, "LDL", "L4", AI, 0, Ok, ExprUndefined, 0, 0, 0},
                    OperandCase{3, "LDM", "4", AI, 0, Ok, ExprDefined, 4, 0, 0},
                    OperandCase{1, "LD", "", AI, 0, OperandNotEntry, 0, 0, 0, 0}),
    case_name);

// Counterpart of the first-pass rows: "(IX+Later)" is accepted there as 0x020E, and here the same
// text fails. A register number taken from an unknown symbol fails in both passes.
TEST(ClassificationInPass2, AnUndefinedSymbolIsAnError) {
  SymbolTable symbols;
  ExprContext expr{symbols, Pass::Second};
  ClassifiedOperand out;
  EXPECT_EQ(classify_operand({2, "Later", "LD", Dialect::AI, 0}, expr, out), UndefinedLabel);
  EXPECT_EQ(classify_operand({2, "(IX+Later)", "LD", Dialect::AI, 0}, expr, out), UndefinedLabel);
  EXPECT_EQ(classify_operand({2, "$Later", "LD", Dialect::AI, 0}, expr, out), UndefinedLabel);
}

// IllegalOperand from these two lookups means that the name does not belong to the mnemonic, which
// need not be an error for the whole operand: the row for "CS" after PST in AI ends as an
// undefined expression.
TEST(ClassificationParts, NamesAreLookedUpOnlyForTheirMnemonics) {
  std::uint16_t code = 0;
  EXPECT_EQ(classify_special_register("GSRW", "sy", Dialect::KC, code), Ok);
  EXPECT_EQ(code, 0x1400);
  // Which mnemonics take these names depends on the dialect: GRAW is refused in AI and accepted in
  // EU, where "#1" gives the same code as SY.
  EXPECT_EQ(classify_special_register("GRAW", "SY", Dialect::AI, code), IllegalOperand);
  EXPECT_EQ(classify_special_register("GRAW", "#1", Dialect::EU, code), Ok);
  EXPECT_EQ(code, 0x1400);
  EXPECT_EQ(classify_special_register("PST", "", Dialect::AI, code), IllegalOperand);
  EXPECT_EQ(classify_special_register("PST", "PEPEPEP", Dialect::AI, code), IllegalOperand);
  // Condition Z and special register SZ both give 0x1500 in the tables, so a class has to be read
  // together with its mnemonic. NLZ and LNZ are two spellings with one code, 0x1B00.
  EXPECT_EQ(classify_condition("RTN", "uz", code), Ok);
  EXPECT_EQ(code, 0x1700);
  EXPECT_EQ(classify_condition("JRW", "Z", code), IllegalOperand);
  EXPECT_EQ(classify_condition("JP", "ZZ", code), IllegalOperand);
}

TEST(ClassificationParts, RegisterAndParenthesisedRejectOtherForms) {
  SymbolTable symbols;
  ExprContext expr{symbols, Pass::First};
  RegisterOperand reg;
  EXPECT_EQ(classify_register("5", Dialect::AI, 0, expr, reg), IllegalOperand);
  EXPECT_EQ(classify_register("#0", Dialect::KC, 0, expr, reg), IllegalOperand);
  ClassifiedOperand out;
  // Each text lacks something the form needs: a parenthesis, the content between them, or, in
  // "(IX)", the sign and offset. A single "(" or ")" must not be taken as both ends.
  for (std::string_view text : {"(", ")", "($5", "$5)", "(IX+5", "(IX)", "()"}) {
    EXPECT_EQ(classify_parenthesised(text, Dialect::AI, 0, expr, out), IllegalOperand) << text;
  }
}

}  // namespace
}  // namespace hdas
