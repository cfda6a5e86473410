// Data written as DB and DW lines: characters, bytes, quotes, the labels that split
// lines, whole words in word mode, and the words of a table with --tables.

#include "disassembler/data_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hdas::dis {
namespace {

struct Data {
  std::vector<std::uint8_t> bytes;  // at 7000h (a word address in word mode)
  std::vector<SymbolName> names = {};
  bool word_mode = false;
  DataStyle style = {};
};

// The lines as "NAME: DB operands" (the name where a label stands).
std::vector<std::string> lines_of(const Data& d) {
  Program p;
  p.origin = 0x7000;
  p.bytes = d.bytes;
  p.word_mode = d.word_mode;
  Unit all;
  all.kind = UnitKind::Data;
  all.size = static_cast<std::uint32_t>(d.bytes.size());
  const std::vector<Unit> units = {all};
  const Labels labels(p, units, {true, d.names, {}, true});
  std::vector<std::string> out;
  for (const DataLine& line : data_lines(p, 0, d.bytes.size(), labels, d.style)) {
    const std::string* name = labels.name_at(p.address_at(line.offset));
    out.push_back((name ? *name + ": " : "") + std::string(line.mnemonic) + " " + line.operands);
  }
  return out;
}

std::vector<std::uint8_t> text(std::string_view s) {
  return {s.begin(), s.end()};
}

std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a,
                                    const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using Lines = std::vector<std::string>;

TEST(DataLines, CharactersAndBytes) {
  // Four printable characters make a text; fewer stay bytes.
  EXPECT_EQ(lines_of({text("HELLO") + std::vector<std::uint8_t>{0, 'A', 'B', 1, 2}}),
            (Lines{"DB \"HELLO\"", "DB &H00,&H41,&H42,&H01,&H02"}));
  EXPECT_EQ(lines_of({std::vector<std::uint8_t>(10, 0xFF)}),
            (Lines{"DB &HFF,&HFF,&HFF,&HFF,&HFF,&HFF,&HFF,&HFF", "DB &HFF,&HFF"}));
  // A double quote inside single quotes; a text with both kinds is split.
  EXPECT_EQ(lines_of({text("say \"hi\"")}), (Lines{"DB 'say \"hi\"'"}));
  EXPECT_EQ(lines_of({text("it's \"A\"")}), (Lines{"DB \"it's \",'\"A\"'"}));
  EXPECT_EQ(lines_of({text("\"'\"'")}), (Lines{"DB '\"',\"'\",'\"',\"'\""}));
  // At most 48 characters a line.
  EXPECT_EQ(lines_of({std::vector<std::uint8_t>(100, 'A')}),
            (Lines{"DB \"" + std::string(48, 'A') + "\"", "DB \"" + std::string(48, 'A') + "\"",
                   "DB \"AAAA\""}));
  // Without strings, lines of 8 bytes as before tracing came.
  EXPECT_EQ(lines_of({text("HELLO, WORLD"), {}, false, {false, false}}),
            (Lines{"DB &H48,&H45,&H4C,&H4C,&H4F,&H2C,&H20,&H57", "DB &H4F,&H52,&H4C,&H44"}));
}

TEST(DataLines, LabelsStartLines) {
  const std::vector<SymbolName> names = {{"MSG", 0x7003, 1}, {"END", 0x7009, 2}};
  EXPECT_EQ(lines_of({text("ABCDEFGHIJKL"), names}),
            (Lines{"DB &H41,&H42,&H43", "MSG: DB \"DEFGHI\"", "END: DB &H4A,&H4B,&H4C"}));
}

TEST(DataLines, WholeWordsInWordMode) {
  // 5 characters: the text holds 4 of them, the fifth goes with the next byte.
  EXPECT_EQ(lines_of({text("ABCDE") + std::vector<std::uint8_t>{0}, {}, true}),
            (Lines{"DB \"ABCD\"", "DB &H45,&H00"}));
  // A text begins at a word: one byte, then 6 characters in whole words.
  EXPECT_EQ(lines_of({std::vector<std::uint8_t>{0} + text("ABCDEFG"), {}, true}),
            (Lines{"DB &H00,&H41", "DB \"BCDEFG\""}));
}

TEST(DataLines, TablesOfLabels) {
  const std::vector<SymbolName> names = {{"ONE", 0x7006, 1}, {"TWO", 0x7008, 2}};
  // 06 70 08 70 05 70: the last word is no label's address.
  const std::vector<std::uint8_t> table = {0x06, 0x70, 0x08, 0x70, 0x05,
                                           0x70, 0xF7, 0xF7, 0xF7, 0xF7};
  EXPECT_EQ(lines_of({table, names, false, {true, true}}),
            (Lines{"DW ONE,TWO", "DB &H05,&H70", "ONE: DB &HF7,&HF7", "TWO: DB &HF7,&HF7"}));
  // Without --tables the words are bytes, or text where they are printable.
  EXPECT_EQ(lines_of({table, names}),
            (Lines{"DB &H06,&H70,&H08,&H70,&H05,&H70", "ONE: DB &HF7,&HF7", "TWO: DB &HF7,&HF7"}));
  // A word of a table goes before a text: 30 70 is "0p", and the address of T0.
  std::vector<std::uint8_t> printable = text("0pABCD");
  printable.resize(0x31, 0);
  const Lines lines = lines_of({printable, {{"T0", 0x7030, 1}}, false, {true, true}});
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "DW T0");
  EXPECT_EQ(lines[1], "DB \"ABCD\"");
  EXPECT_EQ(lines.back(), "T0: DB &H00");
}

}  // namespace
}  // namespace hdas::dis
