#include "source/statement.h"

#include <gtest/gtest.h>

#include <string>

namespace hdas {
namespace {

SourceText text_of(const std::string& bytes) {
  SourceText text;
  text.bytes.assign(bytes.begin(), bytes.end());
  return text;
}

class StatementProcessing : public testing::Test {
 protected:
  Error next() { return process_statement(context, statement); }

  SymbolTable symbols;
  PassState pass;
  SourceStack sources;
  StatementContext context{symbols, pass, sources, {}};
  Statement statement;
};

TEST_F(StatementProcessing, LinesWithoutAStatementChangeNothing) {
  sources.main = text_of("\n   \t\n; comment\n");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(next(), Ok);
    EXPECT_EQ(statement.kind, KindInstruction);
    EXPECT_EQ(statement.byte_count, 0u);
  }
  EXPECT_EQ(next(), EndOfSource);
  EXPECT_EQ(pass.location_counter, 0u);
  EXPECT_EQ(symbols.symbol_count(), 0u);
}

TEST_F(StatementProcessing, LastLineOfTheMainFileWithoutLineEnd) {
  sources.main = text_of(" ORG 16\nA: DB 1,2");
  EXPECT_EQ(next(), Ok);
  EXPECT_EQ(next(), Ok);
  EXPECT_EQ(statement.byte_count, 2u);
  EXPECT_EQ(next(), EndOfSource);
  EXPECT_EQ(pass.location_counter, 18u);
}

TEST_F(StatementProcessing, CtrlZEndsTheLineAndReadingGoesOn) {
  sources.main = text_of(" ORG 0\n DB 1\x1a DB 2\n\x1a DB 3\n");
  EXPECT_EQ(next(), Ok);
  EXPECT_EQ(next(), Ok);           // " DB 1"
  EXPECT_EQ(next(), Ok);           // " DB 2"
  EXPECT_EQ(next(), EndOfSource);  // an empty line ended by 0x1A ends the source
  EXPECT_EQ(pass.location_counter, 2u);
}

TEST_F(StatementProcessing, IncludedFileKeepsItsUnterminatedLastLine) {
  pass.org_seen = true;
  sources.main = text_of(" DB 9\n");
  sources.push_include({text_of("A: DB 1\nB: DB 2\x1a C: DB 3\n")});
  EXPECT_EQ(next(), Ok);
  EXPECT_EQ(sources.advance_line_count(), 0);
  EXPECT_EQ(next(), Ok);  // "B: DB 2", ended by 0x1A: assembled, and the file ends there
  EXPECT_EQ(statement.byte_count, 1u);
  EXPECT_EQ(sources.advance_line_count(), 1);
  EXPECT_EQ(next(), Ok);  // the end of the included file: an empty statement
  EXPECT_EQ(sources.include_depth(), 0u);
  EXPECT_EQ(statement.fields.mnemonic_text, "");
  EXPECT_EQ(sources.advance_line_count(), 1);  // counts the #INCLUDE line of the main file
  EXPECT_EQ(next(), Ok);
  EXPECT_EQ(statement.bytes[0], 9);
  EXPECT_EQ(symbols.symbol_count(), 2u);  // A and B; C stood after the end
}

TEST_F(StatementProcessing, SecondPassDefinesOnlyEquSymbols) {
  sources.main = text_of(" ORG 0\nL: DB 1\nE: EQU L+1\n");
  for (int pass_number = 0; pass_number < 2; ++pass_number) {
    pass = PassState{};
    sources.main.rewind();
    context.current_pass = pass_number;
    EXPECT_EQ(next(), Ok);
    EXPECT_EQ(next(), Ok);
    EXPECT_EQ(next(), Ok);
    EXPECT_EQ(next(), EndOfSource);
  }
  ASSERT_EQ(symbols.symbol_count(), 2u);
  EXPECT_EQ(symbols.symbols()[1].kind, SymbolKind::Address);  // E uses the label L
}

// A label of a line seen in place is kept as a view into the main source; a line that had
// to be copied (a lone CR is dropped from it) gives its label as a copy.
TEST_F(StatementProcessing, LabelsOfTheMainSourceAreKeptWhereTheyStand) {
  sources.main = text_of(" ORG 0\n  L1: DB 1\nL2:\tEQU 5\nL\r3: DB 2\n");
  const SourceBytes& bytes = sources.main.bytes;
  symbols.keep_names_in(KeptText({bytes.data(), bytes.size()}));
  for (int i = 0; i < 4; ++i) ASSERT_EQ(next(), Ok) << i;
  ASSERT_EQ(next(), EndOfSource);
  ASSERT_EQ(symbols.symbol_count(), 3u);
  const auto in_source = [&bytes](std::string_view name) {
    return name.data() >= bytes.data() && name.data() < bytes.data() + bytes.size();
  };
  EXPECT_EQ(symbols.symbols()[0].name, "L1");
  EXPECT_EQ(symbols.symbols()[1].name, "L2");
  EXPECT_EQ(symbols.symbols()[2].name, "L3");
  EXPECT_TRUE(in_source(symbols.symbols()[0].name));
  EXPECT_TRUE(in_source(symbols.symbols()[1].name));
  EXPECT_FALSE(in_source(symbols.symbols()[2].name));
  EXPECT_EQ(symbols.symbols()[1].value, 5);
}

TEST(DirectiveTables, Lookups) {
  EXPECT_EQ(lookup_pseudo_op("EQU"), KindEqu);
  EXPECT_EQ(lookup_pseudo_op("#EU"), KindEu);
  EXPECT_EQ(lookup_pseudo_op("equ"), 128);  // callers upper-case first
  EXPECT_EQ(lookup_pseudo_op("#IF"), 128);
  EXPECT_EQ(lookup_conditional("#ENDIF"), CondEndif);
  EXPECT_EQ(lookup_conditional("ORG"), CondNone);
}

}  // namespace
}  // namespace hdas
