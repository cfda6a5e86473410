/*
 * Checks how split_fields cuts a source line into label, mnemonic, operand fields and comment, and
 * which error it returns for a line it refuses. Tables of accepted lines go through run_cases,
 * which splits each line with split and hands the record to expect_fields. An expected operand
 * keeps the comma in front of it, while a field split off at a parenthesis has none. The error and
 * limit tests call split themselves, since they also look at the record after a failure or a full
 * operand list.
 */
#include "source/field_splitter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace hdas {
namespace {

// Splits a copy held in a heap block of exactly the line's size, so that the sanitizer
// sees any read past the end of the text.
Error split(const std::string& line, Fields& fields) {
  // The copy is gone when this returns, so the later comparisons rely on the record holding its
  // own text and not views into the line.
  const std::vector<char> exact(line.begin(), line.end());
  return split_fields(std::string_view(exact.data(), exact.size()), fields);
}

// An absent label and an empty one differ: ":LD A" has a label whose text is "", "LD A" has none.
struct Expected {
  std::optional<std::string> label;  // nullopt: no label
  std::string mnemonic;              // "" : absent
  std::vector<std::string> operands;
  std::string comment{};  // "" : absent
  // A flag and not an operand index: "LD A(1)" and "LDW $1,$2(IX+1)" both expect 1, though the
  // parenthesis starts the second operand in one and the third in the other.
  int paren_split = 0;
};

struct SplitCase {
  std::string line;
  Expected fields;
};

void expect_fields(const Fields& f, const Expected& e) {
  EXPECT_EQ(f.has_label, e.label.has_value());
  EXPECT_EQ(f.label_text, e.label.value_or(""));
  EXPECT_EQ(f.mnemonic_text, e.mnemonic);
  // Must stop here on a mismatch, because the loop below indexes e.operands by the record's own
  // count.
  ASSERT_EQ(f.operand_count, static_cast<int>(e.operands.size()));
  // Goes through the unused slots too, which must be empty, so text left by an earlier line shows.
  for (int k = 0; k < MaxOperandFields; ++k) {
    const std::string want = k < f.operand_count ? e.operands[k] : "";
    EXPECT_EQ(f.operand_text[k], want) << "operand " << k;
  }
  EXPECT_EQ(f.comment_text, e.comment);
  EXPECT_EQ(f.paren_split, e.paren_split);
}

void run_cases(const std::vector<SplitCase>& cases) {
  // One record serves the whole table, so each line also checks that the one before it left
  // nothing behind.
  Fields fields;
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(split(c.line, fields), Ok);
    expect_fields(fields, c.fields);
  }
}

// Without a colon "LOOP" is taken as the mnemonic, and the blank inside the operand is dropped,
// which gives "LD$1". A comma starts a new field only when the current one has text: "DB 1,,2"
// gives three fields, "DB ,1" just one.
TEST(SplitFields, DocumentedExamples) {
  run_cases({
      {"MAIN: LD $1,$2 ;x", {"MAIN", "LD", {"$1", ",$2"}, ";x"}},
      {"LD $1,$2,JR LOOP", {{}, "LD", {"$1", ",$2", ",JR LOOP"}}},
      {"ADW $1 , $2", {{}, "ADW", {"$1", ",$2"}}},
      {"DB 'A,B;C',1", {{}, "DB", {"'A,B;C'", ",1"}}},
      {"LDW $1,$2(IX+1)", {{}, "LDW", {"$1", ",$2", "(IX+1)"}, "", 1}},
      {"LOOP:", {"LOOP", "", {}}},
      {"LOOP LD $1,$2", {{}, "LOOP", {"LD$1", ",$2"}}},
      {"DB&H10", {{}, "DB", {"&H10"}}},
      {"LD,A", {{}, "LD", {",A"}}},
      {"DB 1,,2", {{}, "DB", {"1", ",", ",2"}}},
      {"DB ,1", {{}, "DB", {",1"}}},
  });
}

TEST(SplitFields, LabelsAndWhiteSpace) {
  run_cases({
      {" \t ", {{}, "", {}}},
      {"  ;only a comment", {{}, "", {}, ";only a comment"}},
      {"\tNOP\t", {{}, "NOP", {}}},
      {"ABCDEFGHIJKLMNOP:NOP", {"ABCDEFGHIJKLMNOP", "NOP", {}}},
      {":LD A", {"", "LD", {"A"}}},
      {"L1: ;c", {"L1", "", {}, ";c"}},
      {"DB ':',\"a:b\"", {{}, "DB", {"':'", ",\"a:b\""}}},
      {"LD (A:B)", {{}, "LD", {"(A:B)"}}},
      {"DB \"a b\t;c\"", {{}, "DB", {"\"a b\t;c\""}}},
      {"DB 'it\"s'", {{}, "DB", {"'it\"s'"}}},
      {"DB'A'", {{}, "DB", {"'A'"}}},
      {"LD-1", {{}, "LD", {"-1"}}},
      {"DB 1,", {{}, "DB", {"1", ","}}},
      {"DB A$B&C+D-E", {{}, "DB", {"A$B&C+D-E"}}},
  });
}

// One space is kept after JR, whatever blanks followed it, when both letters have the same case.
// "Jr" and "JRX" lose theirs like other operand text.
TEST(SplitFields, JrSpace) {
  run_cases({
      {"LD $1,$2,JR  LOOP", {{}, "LD", {"$1", ",$2", ",JR LOOP"}}},
      {"LD $1,$2,JR\tLOOP", {{}, "LD", {"$1", ",$2", ",JR LOOP"}}},
      {"LD $1,$2,jr LOOP", {{}, "LD", {"$1", ",$2", ",jr LOOP"}}},
      {"LD $1,$2,Jr LOOP", {{}, "LD", {"$1", ",$2", ",JrLOOP"}}},
      {"LD $1,$2,JRX LOOP", {{}, "LD", {"$1", ",$2", ",JRXLOOP"}}},
      // Only from the second operand on, and not for the full-width space.
      {"LD ,JR LOOP", {{}, "LD", {",JRLOOP"}}},
      {"LD $1,$2,JR\x81\x40LOOP", {{}, "LD", {"$1", ",$2", ",JRLOOP"}}},
  });
}

// The bytes 81 40 are the full-width space of Shift JIS and count as a blank outside quotes. A
// lone 81 at the end of the line stays text, and no second byte may be read for it.
TEST(SplitFields, FullWidthSpace) {
  run_cases({
      {"\x81\x40LD\x81\x40$1,\x81\x40$2", {{}, "LD", {"$1", ",$2"}}},
      {"DB '\x81\x40'", {{}, "DB", {"'\x81\x40'"}}},
      {"DB\x81\x41", {{}, "DB\x81\x41", {}}},
      {"DB\x81", {{}, "DB\x81", {}}},
  });
}

TEST(SplitFields, ParenthesisSplit) {
  run_cases({
      {"LD A,$(1)", {{}, "LD", {"A", ",$(1)"}}},
      {"LD A,1+(2)", {{}, "LD", {"A", ",1+(2)"}}},
      {"LD A,((1))", {{}, "LD", {"A", ",((1))"}}},
      {"LD A(1)", {{}, "LD", {"A", "(1)"}, "", 1}},
      {"LD 1 (2)", {{}, "LD", {"1", "(2)"}, "", 1}},
      {"LD (1)(2)", {{}, "LD", {"(1)", "(2)"}, "", 1}},
      {"LD 'A'(2)", {{}, "LD", {"'A'", "(2)"}, "", 1}},
      {"DB '(',\"x(\"", {{}, "DB", {"'('", ",\"x(\""}}},
      {"LD(1)", {{}, "LD", {"(1)"}}},
      {"LD (1 ;open", {{}, "LD", {"(1"}, ";open"}},
  });
}

// The Ok rows mark borders: 255 characters pass and 256 do not, with the quotes counted. A NUL or
// a newline ends the text, so the parenthesis behind it is not seen; the explicit length 6 keeps
// the NUL inside the string.
TEST(SplitFields, Errors) {
  const struct {
    std::string line;
    Error expected;
  } cases[] = {
      {"ABCDEFGHIJKLMNOPQ:NOP", LabelTooLong},
      {"A::", LabelTypeMismatch},
      {"A: B: NOP", LabelTypeMismatch},
      {"LD A:B", IllegalOperand},
      {"LOOP :", IllegalOperand},
      {")", IllegalQuoteOrParen},
      {"(", IllegalQuoteOrParen},
      {"LD (1))", IllegalQuoteOrParen},
      {"DB 'abc", IllegalQuoteOrParen},
      {"DB \"abc';x\"\"", IllegalQuoteOrParen},
      {"DB 1)", IllegalQuoteOrParen},
      {std::string(255, 'A'), Ok},
      {std::string(256, 'A'), OperandTooLong},
      {"DB '" + std::string(253, 'A') + "'", Ok},
      {"DB '" + std::string(254, 'A') + "'", OperandTooLong},
      {std::string("LD A\0)", 6), Ok},
      {"LD A\n(", Ok},
  };
  Fields fields;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(split(c.line, fields), c.expected);
  }
}

TEST(SplitFields, ErrorKeepsFieldsFilledSoFar) {
  Fields fields;
  ASSERT_EQ(split("L: LD A,B:C", fields), IllegalOperand);
  expect_fields(fields, {"L", "LD", {"A", ",B"}});
}

// Every comma after a non-empty field starts a field of its own, so "DB" and n commas give
// n operand fields of one character: the shortest way to the operand limit.
TEST(SplitFields, OperandLimitStopsTheWalk) {
  const Expected full{{}, "DB", std::vector<std::string>(MaxOperandFields, ",")};
  const std::string commas(MaxOperandFields, ',');
  Fields fields;
  // Nothing after the full list is read, so the unclosed quote in the last line raises no error.
  for (const std::string& line :
       {"DB" + commas, "DB" + commas + ", ;gone", "DB" + commas + ",,,'"}) {
    SCOPED_TRACE(line.substr(MaxOperandFields));
    ASSERT_EQ(split(line, fields), Ok);
    expect_fields(fields, full);
  }
  // A parenthesis still open when the walk stops, also the one that would start the 128th.
  EXPECT_EQ(split("DB (" + commas, fields), IllegalQuoteOrParen);
  EXPECT_EQ(fields.operand_count, MaxOperandFields);
  // The digit still joins the last comma, giving ",1"; the parenthesis would need one more field.
  EXPECT_EQ(split("DB" + commas + "1(2)", fields), IllegalQuoteOrParen);
  EXPECT_EQ(fields.operand_text[MaxOperandFields - 1], ",1");
}

TEST(SplitFields, ReusedRecordKeepsNothingFromThePreviousLine) {
  Fields fields;
  ASSERT_EQ(split("X: LD A,B(1) ;c", fields), Ok);
  ASSERT_EQ(split("NOP", fields), Ok);
  expect_fields(fields, {{}, "NOP", {}});
}

// Texts longer than any line the reader returns must stay inside the buffer.
TEST(SplitFields, OverlongTextStaysInsideTheBuffer) {
  // Each field has 201 characters, within the limit for one text, so it is their total of about
  // 2000 that is refused.
  std::string many_fields = "DB ";
  for (int k = 0; k < 10; ++k) many_fields += "," + std::string(200, 'A');
  Fields fields;
  EXPECT_EQ(split(many_fields, fields), OperandTooLong);

  const std::string long_comment = "NOP ;" + std::string(2000, 'c');
  ASSERT_EQ(split(long_comment, fields), Ok);
  EXPECT_EQ(fields.mnemonic_text, "NOP");
  EXPECT_EQ(fields.comment_text.substr(0, 4), ";ccc");
}

}  // namespace
}  // namespace hdas
