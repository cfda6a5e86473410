/*
 * Checks the descriptions of the instruction table: operand notation and byte layout of its rows,
 * the spellings each dialect takes for them, and the lookups by mnemonic. Most tests share the
 * InstructionForms of forms() and find rows by opcode and bits through row_of. Two large tests
 * hold the spelling lists against the assembler in both directions: one assembles every listed
 * example and compares bytes and warnings, the other feeds edited names to select_row and expects
 * those that reach a row to be listed. The remaining tests compare samples with values written by
 * hand.
 */
#include "hd61700/forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hd61700/descriptions.h"
#include "hd61700/matcher.h"
#include "hd61700/selection.h"
#include "hd61700/suggestions.h"
#include "hd61700/templates.h"
#include "run_source.h"

namespace hdas {
namespace {

// Built at the first call and kept to the end of the program, so spans and Spelling pointers taken
// from it stay valid across tests.
const InstructionForms& forms() {
  static const InstructionForms built;
  return built;
}

// Returns the first row with this pair. An unknown pair is recorded as a failure and gives row 0,
// so the test runs on and may report further mismatches that come from row 0.
std::size_t row_of(std::uint8_t opcode, std::uint8_t bits) {
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    if (TemplateTable[i].opcode == opcode && TemplateTable[i].bits == bits) return i;
  }
  // The casts to int make the bytes print as numbers; a std::uint8_t would print as a character.
  ADD_FAILURE() << "no row " << int{opcode} << "/" << int{bits};
  return 0;
}

// The notation and the fields, written from the byte layouts of the encodings.
TEST(Forms, OperandsAndCodeOfSampleRows) {
  // ai holds the notation of both the AI and the KC dialect. The EU one writes #0, #1 and #2 for
  // SX, SY and SZ, and CS for IB. The numbers in code are hexadecimal: with c = 3, "r2+(c-1)*20"
  // adds &H40 to the register number. word is the code with a 00 put before its last byte, as in
  // "37 lo 00 hi", and is empty for rows that have no such form.
  struct Case {
    std::uint8_t opcode, bits;
    std::string_view ai, eu, code, word;
  };
  const Case cases[] = {
      {0x02, 0x60, "$r,$r", "$r,$r", "02 60+r1 r2", ""},
      {0x02, 0x00, "$r,$SX", "$r,#0", "02 r1", ""},
      {0x08, 0xE0, "$r,$r,JR e", "$r,$r,JR e", "08 E0+r1 r2 j", ""},
      {0x08, 0x80, "$r,$SX,JR e", "$r,#0,JR e", "08 80+r1 j", "08 80+r1 00 j"},
      {0x11, 0x40, "$r,($SZ)", "$r,(#2)", "11 40+r1", ""},
      {0x37, 0x00, "nn", "nn", "37 lo hi", "37 lo 00 hi"},
      {0x34, 0x00, "NZ,nn", "NZ,nn", "34 lo hi", "34 lo 00 hi"},
      {0xB7, 0x00, "e", "e", "B7 j", ""},
      {0xB6, 0x00, "LNZ,e", "LNZ,e", "B6 j", ""},
      {0xC2, 0x60, "$r,$r,c", "$r,$r,c", "C2 60+r1 r2+(c-1)*20", ""},
      {0xCF, 0x00, "$r,$SX,c", "$r,#0,c", "CF r1 (c-1)*20", ""},
      {0xCA, 0x80, "$r,i,c,JR e", "$r,i,c,JR e", "CA 80+r1 i+(c-1)*20 j", ""},
      {0x56, 0x40, "IB,n", "CS,n", "56 40 n", ""},
      {0x16, 0x40, "IB,$r", "CS,$r", "16 40+r2", ""},
      {0x9F, 0xE0, "KY,$r,JR e", "KY,$r,JR e", "9F E0+r2 j", "9F E0+r2 00 j"},
      {0xD1, 0x00, "$r,nn", "$r,nn", "D1 r1 lo hi", ""},
      {0xD0, 0x20, "nn,($SY)", "nn,(#1)", "D0 20 lo hi", ""},
      {0x50, 0x40, "n,($SZ)", "n,(#2)", "50 40 n", ""},
      {0x51, 0x00, "n,$r", "n,$r", "51 r2 n", ""},
      {0x38, 0x60, "(IX+$r),$r", "(IX+$r),$r", "38 60+r2 r1", ""},
      {0x3B, 0xA0, "(IZ-$SY),$r", "(IZ-#1),$r", "3B A0+r2", ""},
      {0x79, 0x80, "(IZ-n),$r", "(IZ-n),$r", "79 80+r2 n", ""},
      {0x69, 0x80, "$r,(IZ-n)", "$r,(IZ-n)", "69 80+r1 n", ""},
      {0xE8, 0x60, "$r,(IX+$r),c", "$r,(IX+$r),c", "E8 60+r1 r2+(c-1)*20", ""},
      {0x55, 0x00, "SX,i", "#0,i", "55 i", ""},
      {0xD5, 0x20, "SY,$r,c", "#1,$r,c", "D5 20+r2 (c-1)*20", ""},
      {0xD2, 0x00, "$r,c", "$r,c", "D2 r1 (c-1)*20", ""},
      {0x52, 0x00, "n", "n", "52 n", ""},
      {0xDF, 0x00, "($r)", "($r)", "DF r1", ""},
      {0xF4, 0x00, "NZ", "NZ", "F4", ""},
      {0xF7, 0x00, "", "", "F7", ""},
  };
  for (const Case& c : cases) {
    const std::size_t row = row_of(c.opcode, c.bits);
    SCOPED_TRACE(std::string(TemplateTable[row].name_view()) + " " + std::string(c.ai));
    EXPECT_EQ(row_operands(row, Dialect::AI), c.ai);
    EXPECT_EQ(row_operands(row, Dialect::KC), c.ai);
    EXPECT_EQ(row_operands(row, Dialect::EU), c.eu);
    EXPECT_EQ(row_code(row), c.code);
    EXPECT_EQ(row_word_code(row), c.word);
  }
}

TEST(Forms, LevelAndJumpFacts) {
  EXPECT_FALSE(picked_at_level0(row_of(0x02, 0x00)));  // LD $r,$SX: only as written
  EXPECT_TRUE(picked_at_level0(row_of(0x02, 0x60)));
  EXPECT_FALSE(picked_at_level0(row_of(0x28, 0xC0)));  // LD $r,(IX-$SZ)
  EXPECT_FALSE(picked_at_level0(row_of(0xCF, 0x20)));  // XRM $r,$SY,c
  EXPECT_TRUE(picked_at_level0(row_of(0x15, 0x00)));   // PSR SX,$r names no main register
  EXPECT_EQ(specific_register(TemplateTable[row_of(0x02, 0x20)]), "SY");
  EXPECT_EQ(specific_register(TemplateTable[row_of(0x3C, 0x40)]), "SZ");
  EXPECT_EQ(specific_register(TemplateTable[row_of(0x15, 0x00)]), "");
  // The samples above only show the rule; this loop holds the two functions against each other on
  // every row of the table.
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    // The short forms, and only they, are the rows LEVEL 0 leaves to $SX, $SY, $SZ.
    EXPECT_EQ(picked_at_level0(i), specific_register(TemplateTable[i]).empty()) << i;
  }
  EXPECT_TRUE(is_relative_jump(TemplateTable[row_of(0xB4, 0x00)]));
  EXPECT_TRUE(is_relative_jump(TemplateTable[row_of(0x1B, 0xC0)]));  // INV $r,JR e
  EXPECT_FALSE(is_relative_jump(TemplateTable[row_of(0x37, 0x00)]));
}

// Every way of writing a row, and its example, goes through a whole run: it must reach
// that row and give the example's bytes; the AI dialect must warn exactly where the
// spelling says. The lines of a dialect stand one after the other from 7000h, each jump
// target moved with its line, so that its jump byte is the example's.
TEST(Forms, EverySpellingReachesItsRowInARun) {
  for (const Dialect dialect : Dialects) {
    SCOPED_TRACE(dialect_name(dialect));
    struct Line {
      // Remembers where each line's bytes begin, so that a mismatch can be reported with its row
      // and its spelling.
      std::size_t row;
      const Spelling* spelling;
      std::size_t offset;  // of its bytes in the image
    };
    std::vector<Line> lines;
    std::string source = " #" + std::string(dialect_name(dialect)) + "\n ORG &H7000\n";
    // The bytes of all lines so far; its size is also the offset at which the next line will
    // stand.
    std::vector<std::uint8_t> expected;
    std::set<int> warned_lines;
    for (std::size_t i = 0; i < TemplateCount; ++i) {
      const std::span<const Spelling> spellings = forms().spellings(i, dialect);
      const std::optional<Example>& example = forms().example(i, dialect);
      ASSERT_FALSE(spellings.empty()) << i;
      ASSERT_TRUE(example.has_value()) << i;
      // A row's example is that of its first spelling, but its bytes hold for all spellings of the
      // row, which differ only in how they are written.
      EXPECT_EQ(example->line, spellings.front().example);
      EXPECT_EQ(example->bytes.size(), TemplateTable[i].length);
      for (const Spelling& s : spellings) {
        EXPECT_EQ(s.text(), s.operands.empty() ? s.mnemonic : s.mnemonic + " " + s.operands);
        std::string text = s.example;
        // The examples jump to &H7010, 10h past the address they are written for. A line with 6
        // bytes before it stands at &H7006, so its target becomes &H7016 and the distance is
        // unchanged. Old and new text are both six characters, which fit the buffer with their
        // NUL.
        char target[8];
        std::snprintf(target, sizeof target, "&H%04X",
                      static_cast<unsigned>(ExampleAddress + expected.size() + 0x10));
        if (const std::size_t at = text.find("&H7010"); at != std::string::npos) {
          text.replace(at, 6, target);
        }
        lines.push_back({i, &s, expected.size()});
        source += " " + text + "\n";
        if (s.warned) warned_lines.insert(static_cast<int>(lines.size()) + 2);
        expected.insert(expected.end(), example->bytes.begin(), example->bytes.end());
      }
    }
    Options options;
    // The raw image starts with the first code byte, so an offset into expected is an offset into
    // the file as well.
    options.raw_image = true;
    const testing_support::RunResult run = testing_support::assemble(source, options);
    ASSERT_EQ(run.status, 0) << run.console.substr(run.console.rfind("LINE"));
    const std::string& image = run.files.at("t.bin");
    // The first line whose bytes differ (the others after it stand elsewhere then).
    for (const Line& line : lines) {
      const std::size_t length = TemplateTable[line.row].length;
      ASSERT_EQ(image.substr(line.offset, length),
                std::string(expected.begin() + static_cast<std::ptrdiff_t>(line.offset),
                            expected.begin() + static_cast<std::ptrdiff_t>(line.offset + length)))
          << "row " << line.row << ": " << line.spelling->example;
    }
    EXPECT_EQ(image.size(), expected.size());
    // The lines that the console warns about, by their numbers.
    std::set<int> warnings;
    // A warning is a "LINE" line followed directly by one that starts with "WARNING: ". "\nLINE "
    // has six characters, so the number is read from at + 6, and ++at moves the search past the
    // match just handled.
    for (std::size_t at = 0; (at = run.console.find("\nLINE ", at)) != std::string::npos; ++at) {
      if (run.console.compare(run.console.find('\n', at + 1), 10, "\nWARNING: ") == 0) {
        warnings.insert(std::stoi(run.console.substr(at + 6, 5)));
      }
    }
    // Comparing the sets finds both a missing warning and one that no spelling announces.
    EXPECT_EQ(warnings, warned_lines);
  }
}

// No spelling is missed near a row's name: every name that differs from it in up to two
// of the places the rewrites touch (the third letter on, one letter more or less, an EU
// prefix) and reaches one of its rows is listed for that row.
TEST(Forms, SpellingsAreCompleteNearEveryName) {
  std::set<std::string> names;
  for (const InsnTemplate& row : TemplateTable) names.insert(std::string(row.name_view()));
  // All names one step away. "LDW" gives 53: 26 with another third letter (itself among them),
  // "LD", and 26 with a letter appended. The first two letters are never changed.
  const auto edits = [](const std::string& name) {
    std::vector<std::string> out;
    for (std::size_t p = 2; p < name.size(); ++p) {
      for (char c = 'A'; c <= 'Z'; ++c) {
        std::string e = name;
        e[p] = c;
        out.push_back(e);
      }
    }
    if (name.size() > 1) out.push_back(name.substr(0, name.size() - 1));
    if (name.size() < 5) {
      for (char c = 'A'; c <= 'Z'; ++c) out.push_back(name + c);
    }
    return out;
  };
  for (const std::string& name : names) {
    std::vector<std::string> near = {name};
    // The renamed prefixes have three letters, so the EU name is the new prefix with the rest of
    // the name from the fourth letter on.
    for (const EuRenamedPrefix& r : EuRenamedPrefixes) {
      if (name.starts_with(r.ai)) near.push_back(std::string(r.eu) + name.substr(3));
    }
    // Loops over a copy, because near grows inside the loop and push_back may move its elements.
    for (const std::string& n : std::vector<std::string>(near)) {
      for (const std::string& e : edits(n)) {
        near.push_back(e);
        for (const std::string& e2 : edits(e)) near.push_back(e2);
      }
    }
    // Different edits often give the same name; sorting first lets unique remove all the repeats,
    // so each candidate is tried once.
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    const std::span<const std::uint16_t> rows = rows_named(name);
    for (const Dialect dialect : Dialects) {
      for (const std::string& candidate : near) {
        // Only a name that a rewrite turns into this one can reach its rows.
        bool maps = false;
        // A coarse filter before the costly part. The rewrites look at more than the letters, so
        // each candidate is tried with and without a third operand, with and without a split
        // parenthesis, and with three classes of first operand, where 0 stands for no operand.
        // Passing only means that the name may reach a row; reaches decides that below.
        for (const bool op3 : {false, true}) {
          for (const bool paren : {false, true}) {
            for (const std::uint16_t cls :
                 {std::uint16_t{0}, std::uint16_t{0x0D}, std::uint16_t{0x80}}) {
              MatchRequest request;
              request.mnemonic = candidate;
              request.dialect = dialect;
              request.has_operand1 = cls != 0;
              request.has_operand3 = op3;
              request.paren_split = paren;
              request.operand1_text = cls == 0x80 ? "$1" : "1";
              request.classes[0] = cls;
              MnemonicKey key;
              bool warned = false;
              // An error from a rewrite only rules out this one combination; another may still map
              // the name.
              if (rewrite_kc_form(request, key, warned) != Ok) continue;
              // The EU rewrite is handed the key after the KC one, and only in that dialect, so
              // the two calls must keep this order.
              if (dialect == Dialect::EU && rewrite_eu_form(request, key) != Ok) continue;
              maps = maps || key.view() == name;
            }
          }
        }
        if (!maps) continue;
        for (const std::uint16_t row : rows) {
          for (const bool paren : {false, true}) {
            // The operands of the row's first spelling, the count in parentheses or not.
            const Spelling& first = forms().spellings(row, dialect).front();
            // Takes the operands from the example by cutting off its mnemonic, then splits them at
            // the commas: "LD $1,$2" gives "$1" and "$2". A row without operands leaves the string
            // empty, and the splitting loop does not run.
            std::string operands = first.example.substr(first.mnemonic.size());
            std::vector<std::string> texts;
            std::size_t start = operands.find_first_not_of(' ');
            if (start != std::string::npos)
              operands = operands.substr(start);
            else
              operands.clear();
            for (std::size_t at = 0; !operands.empty();) {
              const std::size_t comma = operands.find(',', at);
              texts.push_back(
                  operands.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
              if (comma == std::string::npos) break;
              at = comma + 1;
            }
            // Operand classes and texts share their index, so the count's place in the row tells
            // which text to wrap: for $r,$r,c it is the third, and "4" becomes "(4)". The search
            // starts at the second operand, since the count needs one before it to attach to. Rows
            // without a count have no such form.
            if (paren) {
              const auto& classes = TemplateTable[row].operands;
              const auto count =
                  std::find(classes.begin() + 1, classes.end(), operand_class::Count);
              if (count == classes.end()) continue;
              std::string& text = texts[static_cast<std::size_t>(count - classes.begin())];
              text = "(" + text + ")";
            }
            // Reaching another row of the same name does not count, as the spellings are listed
            // row by row.
            const auto reaches = [&](const std::string& mnemonic) {
              const std::optional<Selection> s = select_row(mnemonic, texts, paren, dialect, true);
              return s && s->row == row;
            };
            if (!reaches(candidate)) continue;
            // Letters that the rewrites never read (the fourth of BUP n in the EU dialect,
            // anything after JPW) make no names of their own.
            bool wildcard = false;
            // Puts two other letters in turn at each place from the fourth on: Q and X, with J in
            // place of the one that already stands there. If both still reach the row, the letter
            // is not read. One letter would not be enough, as it might happen to form another
            // valid name.
            for (std::size_t p = 3; p < candidate.size() && !wildcard; ++p) {
              std::string a = candidate, b = candidate;
              a[p] = candidate[p] == 'Q' ? 'J' : 'Q';
              b[p] = candidate[p] == 'X' ? 'J' : 'X';
              wildcard = reaches(a) && reaches(b);
            }
            if (wildcard) continue;
            const std::span<const Spelling> listed = forms().spellings(row, dialect);
            // Mnemonic and parentheses must match in the same entry: a name listed only with a
            // plain count does not cover its form with the count in parentheses.
            EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                                    [&](const Spelling& l) {
                                      return l.mnemonic == candidate &&
                                             l.count_in_parentheses == paren;
                                    }))
                << candidate << " for row " << row << " in " << dialect_name(dialect);
          }
        }
      }
    }
  }
}

// What a decoder writes for a row and its operand values.
TEST(Forms, RowTextWithValues) {
  // A value stands at the place of its operand, even if that operand is fixed by the row: in "JR
  // NZ,&H7010" the first value is an unused 0 and the target comes second. Places left out are 0.
  // Registers and counts are written in decimal, addresses in hexadecimal.
  struct Case {
    std::uint8_t opcode, bits;
    Dialect dialect;
    std::array<std::uint16_t, 4> values;
    std::string_view text;
  };
  const Case cases[] = {
      {0x28, 0x60, Dialect::AI, {5, 3}, "LD $5,(IX+$3)"},
      {0x69, 0x80, Dialect::KC, {31, 255}, "LD $31,(IZ-&HFF)"},
      {0x02, 0x00, Dialect::EU, {7, 31}, "LD $7,#0"},
      {0x12, 0x00, Dialect::EU, {7}, "OCB $7"},
      {0xC2, 0x20, Dialect::EU, {1, 30, 8}, "LDL $1,#1,8"},
      {0xB4, 0x00, Dialect::AI, {0, 0x7010}, "JR NZ,&H7010"},
      {0x08, 0xE0, Dialect::AI, {1, 2, 0x6FF0}, "AD $1,$2,JR &H6FF0"},
      {0x56, 0x40, Dialect::EU, {0, 0x1F}, "PST CS,&H1F"},
      {0xD1, 0x00, Dialect::AI, {2, 0xABCD}, "LDW $2,&HABCD"},
      {0xCA, 0x00, Dialect::AI, {4, 17, 2}, "ADBM $4,17,2"},
      {0xDE, 0x00, Dialect::EU, {9}, "JP $9"},
      {0xF7, 0x00, Dialect::AI, {}, "RTN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(forms().row_text(row_of(c.opcode, c.bits), c.dialect, c.values), c.text);
  }
}

// Each spelling as select_row takes it: the count in parentheses is an operand of its own
// that follows the one before it without a comma.
TEST(Forms, SpellingLinesSplitAsSelectRowTakesThem) {
  const std::size_t row = row_of(0xC2, 0xE0);  // LDM $r,$r,c,JR e
  const auto kc = forms().spellings(row, Dialect::KC);
  // Two spellings are expected in the KC dialect: LDM with the count after a comma, and LDW with
  // it in parentheses.
  ASSERT_EQ(kc.size(), 2u);
  const std::array<std::uint16_t, 4> values = {1, 2, 4, 0x7010};
  const RowLine plain = spelling_line(row, kc[0], Dialect::KC, values);
  EXPECT_EQ(plain.text(), "LDM $1,$2,4,JR &H7010");
  const RowLine counted = spelling_line(row, kc[1], Dialect::KC, values);
  EXPECT_EQ(counted.operands, (std::vector<std::string>{"$1", "$2", "(4)", "JR &H7010"}));
  // The index of the operand that is joined without a comma: operands[2], "(4)", directly follows
  // "$2".
  EXPECT_EQ(counted.attached, 2u);
  EXPECT_EQ(counted.text(), "LDW $1,$2(4),JR &H7010");
  // The way back: the parts of both lines must select the row they were written from.
  for (const RowLine& line : {plain, counted}) {
    const auto selected =
        select_row(line.mnemonic, line.operands, line.count_in_parentheses, Dialect::KC, true);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->row, row);
  }
  // Built for one dialect, the forms have the same spellings there and none elsewhere.
  const InstructionForms eu(Dialect::EU);
  EXPECT_EQ(eu.spellings(row, Dialect::EU).size(), forms().spellings(row, Dialect::EU).size());
  EXPECT_EQ(eu.spellings(row, Dialect::EU)[0], forms().spellings(row, Dialect::EU)[0]);
  EXPECT_TRUE(eu.spellings(row, Dialect::AI).empty());
}

TEST(Forms, FamiliesFollowTheOpcodeMap) {
  std::map<std::string, std::set<Family>> families;
  // Gathers the families of all rows that share a name. A set with more than one member means that
  // a single mnemonic would be described under two headings.
  for (const InsnTemplate& row : TemplateTable) {
    families[std::string(row.name_view())].insert(row_family(row));
  }
  std::set<Family> used;
  for (const auto& [name, set] : families) {
    EXPECT_EQ(set.size(), 1u) << name << " stands in more than one family";
    used.insert(*set.begin());
  }
  // Every family must have at least one row, so one that is added without rows fails here.
  EXPECT_EQ(used.size(), Families.size());
  const std::pair<std::string_view, Family> samples[] = {
      {"LD", Family::LoadsStores},
      {"STIM", Family::LoadsStores},
      {"LDW", Family::LoadsStores},
      {"ADC", Family::Arithmetic},
      {"SBBCM", Family::Arithmetic},
      {"XRM", Family::Logic},
      {"INVW", Family::Logic},
      {"ROD", Family::ShiftsRotates},
      {"BYUM", Family::ShiftsRotates},
      {"BUP", Family::BlockTransfers},
      {"BDNS", Family::BlockTransfers},
      {"SUP", Family::BlockTransfers},
      {"JP", Family::JumpsCalls},
      {"RTN", Family::JumpsCalls},
      {"JR", Family::JumpsCalls},
      {"CAL", Family::JumpsCalls},
      {"PHS", Family::Stack},
      {"PPUM", Family::Stack},
      {"PST", Family::SpecificRegisters},
      {"GRE", Family::SpecificRegisters},
      {"PSRM", Family::SpecificRegisters},
      {"NOP", Family::System},
      {"TRP", Family::System},
      {"GFL", Family::System},
      {"STL", Family::System},
      {"PPOM", Family::System},
  };
  for (const auto& [name, family] : samples) {
    EXPECT_EQ(*families[std::string(name)].begin(), family) << name;
  }
}

TEST(Forms, UsesOfAMnemonicInEachDialect) {
  // Gives the table names of the rows a mnemonic reaches, with "!" where the spelling is warned
  // about. unique runs without a sort, so it merges only neighbours and the order of uses stays
  // visible: BUP in the EU dialect gives BUPS before BUP.
  const auto rows_of = [](std::string_view mnemonic, Dialect dialect) {
    std::vector<std::string> out;
    for (const InstructionForms::Use& use : forms().uses(mnemonic, dialect)) {
      out.push_back(std::string(TemplateTable[use.row].name_view()) +
                    (use.spelling->warned ? "!" : ""));
    }
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  };
  // LDM without a count is the KC name of LDD; the AI dialect reports it.
  EXPECT_EQ(rows_of("ldm", Dialect::AI), (std::vector<std::string>{"LDD!", "LDM"}));
  EXPECT_EQ(rows_of("LDM", Dialect::KC), (std::vector<std::string>{"LDD", "LDM"}));
  EXPECT_EQ(rows_of("LDM", Dialect::EU), std::vector<std::string>{});
  EXPECT_EQ(rows_of("LDL", Dialect::EU), std::vector<std::string>{"LDM"});
  EXPECT_EQ(rows_of("LDL", Dialect::AI), std::vector<std::string>{"LDL"});
  EXPECT_EQ(rows_of("OCB", Dialect::EU), std::vector<std::string>{"STL"});
  EXPECT_EQ(rows_of("OCBL", Dialect::EU), std::vector<std::string>{"STLM"});
  EXPECT_EQ(rows_of("PRA", Dialect::EU), std::vector<std::string>{"PSR"});
  EXPECT_EQ(rows_of("PSR", Dialect::EU), std::vector<std::string>{});  // SX is no name there
  EXPECT_EQ(rows_of("BUP", Dialect::EU), (std::vector<std::string>{"BUPS", "BUP"}));
  EXPECT_EQ(rows_of("BUP", Dialect::AI), std::vector<std::string>{"BUP"});
  EXPECT_EQ(rows_of("JPW", Dialect::EU), std::vector<std::string>{"JP"});
  // rows_of merges the two rows into one "JP", so the count is checked on the uses themselves.
  EXPECT_EQ(forms().uses("JPW", Dialect::EU).size(), 2u);  // JP $r, JP ($r)
  EXPECT_EQ(rows_of("ADBW", Dialect::AI), (std::vector<std::string>{"ADBW", "ADBM"}));
  EXPECT_EQ(rows_of("LDMW", Dialect::KC), (std::vector<std::string>{"LDDW", "LDDM"}));
  EXPECT_EQ(rows_of("FOO", Dialect::AI), std::vector<std::string>{});
  EXPECT_EQ(rows_of("LDDMM", Dialect::AI), std::vector<std::string>{});
}

// Rows that differ only by a jump at the end are merged into one form, with the jump in brackets.
// The forms with $SX, $SY or $SZ are not among those expected for "ld".
TEST(Forms, OperandFormsForAMessage) {
  EXPECT_EQ(forms().operand_forms("ld", Dialect::AI),
            (std::vector<std::string>{"$r,$r[,JR e]", "$r,($r)[,JR e]", "$r,(IX+$r)", "$r,(IX-$r)",
                                      "$r,(IZ+$r)", "$r,(IZ-$r)", "$r,n[,JR e]", "$r,(IX+n)",
                                      "$r,(IX-n)", "$r,(IZ+n)", "$r,(IZ-n)"}));
  EXPECT_EQ(forms().operand_forms("LDL", Dialect::EU),
            (std::vector<std::string>{"$r,$r,c[,JR e]", "$r,(IX+$r),c", "$r,(IX-$r),c",
                                      "$r,(IZ+$r),c", "$r,(IZ-$r),c"}));
  EXPECT_EQ(forms().operand_forms("JR", Dialect::AI),
            (std::vector<std::string>{"Z,e", "NC,e", "LZ,e", "UZ,e", "NZ,e", "C,e", "LNZ,e", "e"}));
  // One empty string means a mnemonic that takes no operands; an empty list means that there is no
  // such mnemonic.
  EXPECT_EQ(forms().operand_forms("NOP", Dialect::KC), std::vector<std::string>{""});
  EXPECT_EQ(forms().operand_forms("NOPE", Dialect::AI), std::vector<std::string>{});
}

TEST(Forms, MnemonicsOfEachDialect) {
  const auto has = [](Dialect d, std::string_view m) {
    const std::span<const std::string> all = forms().mnemonics(d);
    return std::find(all.begin(), all.end(), m) != all.end();
  };
  const std::span<const std::string> ai = forms().mnemonics(Dialect::AI);
  const std::span<const std::string> kc = forms().mnemonics(Dialect::KC);
  // With both ends given, std::equal also fails when the lists differ in length.
  EXPECT_TRUE(std::equal(ai.begin(), ai.end(), kc.begin(), kc.end()));
  EXPECT_TRUE(std::is_sorted(ai.begin(), ai.end()));
  for (const InsnTemplate& row : TemplateTable) EXPECT_TRUE(has(Dialect::AI, row.name_view()));
  for (const std::string_view m : {"LDMW", "STMW", "ADBCW"}) EXPECT_TRUE(has(Dialect::AI, m)) << m;
  for (const std::string_view m : {"OCB", "ICBL", "PRAL", "JPW", "GRAW", "LDL", "ADBCL"}) {
    EXPECT_TRUE(has(Dialect::EU, m)) << m;
    // LDL is a name in both dialects, for the rows of LDM in the EU one and for rows of its own in
    // the AI one, so it is exempt here.
    EXPECT_FALSE(has(Dialect::AI, m) && m != "LDL") << m;
  }
  for (const std::string& m : forms().mnemonics(Dialect::EU)) EXPECT_FALSE(m.ends_with('M')) << m;
  EXPECT_FALSE(has(Dialect::EU, "PSR"));
}

TEST(Forms, ClosestMnemonics) {
  EXPECT_EQ(edit_distance("LDW", "LDW"), 0u);
  EXPECT_EQ(edit_distance("LWD", "LDW"), 1u);  // neighbours swapped
  EXPECT_EQ(edit_distance("LD", "LDIM"), 2u);
  EXPECT_EQ(edit_distance("", "NOP"), 3u);
  // No letter is shared, so the distance is the longer length: three replaced and two removed.
  EXPECT_EQ(edit_distance("ABCDE", "XYZ"), 5u);
  // LDW is one step away too, but the list stops at five names, and those at the same distance
  // come in alphabetical order. The third argument in the next call lowers that limit to two.
  EXPECT_EQ(forms().closest_mnemonics("LDX", Dialect::AI),
            (std::vector<std::string>{"LD", "LDC", "LDD", "LDI", "LDL"}));
  EXPECT_EQ(forms().closest_mnemonics("ldx", Dialect::AI, 2),
            (std::vector<std::string>{"LD", "LDC"}));
  const std::vector<std::string> swapped = forms().closest_mnemonics("lwd", Dialect::AI);
  // Only asks that LDW is present, not where, since other names may be just as close to "lwd".
  EXPECT_NE(std::find(swapped.begin(), swapped.end(), "LDW"), swapped.end());
  EXPECT_EQ(forms().closest_mnemonics("OCBM", Dialect::EU),
            (std::vector<std::string>{"OCB", "OCBL", "OCBW"}));
  EXPECT_EQ(forms().closest_mnemonics("LDM", Dialect::EU).front(), "LD");
}

}  // namespace
}  // namespace hdas
