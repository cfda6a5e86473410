#pragma once

// The template rows described for people: how a row is written in each dialect, how long
// it is, which bytes it gives and which of them its operands fill, and how the dialects
// name it. Everything here is derived from TemplateTable, the name tables and the
// matcher's rewrites (each way of writing a row is checked by classifying and matching
// it), so a description cannot say what the assembler does not do.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hd61700/dialect.h"
#include "hd61700/operand_class.h"
#include "hd61700/selection.h"
#include "hd61700/templates.h"

namespace hdas {

// The instruction families, each a region of the opcode map: the byte, word and
// multi-byte quarters repeat one layout of operations, so a row's family is that of its
// opcode's column, apart from the few irregular corners of the map.
enum class Family : std::uint8_t {
  LoadsStores,
  Arithmetic,
  Logic,
  ShiftsRotates,
  BlockTransfers,
  JumpsCalls,
  Stack,
  SpecificRegisters,
  System,
};
inline constexpr std::array<Family, 9> Families = {
    Family::LoadsStores,   Family::Arithmetic,        Family::Logic,
    Family::ShiftsRotates, Family::BlockTransfers,    Family::JumpsCalls,
    Family::Stack,         Family::SpecificRegisters, Family::System,
};

// "Loads and stores", "Arithmetic", ...
std::string_view family_title(Family family);
Family row_family(const InsnTemplate& row);

// The row's operands as a user writes them in the dialect, separated by commas:
// "$r,$SX", "$r,(IX-n)", "PE,n", "NZ,e", "$r,$r,c" ("$r,#0" in the EU dialect); empty for
// a row without operands. The letters are explained by OperandLegend.
std::string row_operands(std::size_t row, Dialect dialect);

struct LegendEntry {
  std::string_view notation;
  std::string_view meaning;
};
extern const std::array<LegendEntry, 13> OperandLegend;
extern const std::array<LegendEntry, 8> CodeLegend;
extern const std::array<LegendEntry, 2> LevelLegend;

// The row's bytes with the fields its operands fill, found by encoding the row with
// different operand values: "02 60+r1 r2", "37 lo hi", "C2 60+r1 (c-1)*20+r2",
// "08 E0+r1 r2 j". Constants and the numbers before a field are hexadecimal.
std::string row_code(std::size_t row);
// The bytes in word mode (/w) when they are more than the bytes above and a padding zero:
// "37 lo 00 hi" (the jump byte or the address's high byte moves to the fourth place);
// empty otherwise.
std::string row_word_code(std::size_t row);

// A row with a relative jump operand: JR, and the register operations ending in "JR e".
bool is_relative_jump(const InsnTemplate& row);

// "SX", "SY" or "SZ" for a short form that reaches its second register (or displacement
// register) through that index register, empty for every other row.
std::string_view specific_register(const InsnTemplate& row);

// Whether LEVEL 0 picks the row for an operand written as a plain register number ($31
// rather than $SX); false for the short forms, which LEVEL 0 takes only for $SX, $SY, $SZ.
bool picked_at_level0(std::size_t row);

// One way of writing a row: the mnemonic in upper case and the operands in the notation
// of row_operands; `count_in_parentheses` marks the KC way of writing a byte count
// ("$r,$r(c)"), `warned` a KC reading that the AI dialect reports in the listing.
struct Spelling {
  std::string mnemonic;
  std::string operands;
  bool count_in_parentheses = false;
  bool warned = false;
  std::string example;  // a line of this spelling with example operands (see Example)

  std::string text() const;  // "LDW $r,$r(c)"
  bool operator==(const Spelling&) const = default;
};

// A source line that selects the row, with its bytes at address 7000h (under LEVEL 1).
// Every spelling's example gives the same bytes.
struct Example {
  std::string line;  // "LD $1,$SX"
  std::vector<std::uint8_t> bytes;
};
inline constexpr std::uint16_t ExampleAddress = 0x7000;

// A line of a row in one of its spellings with operand values, split as select_row takes
// it: the mnemonic and each operand's text; with the count in parentheses its text is
// "(4)" and it follows the operand before it without a comma.
struct RowLine {
  std::string mnemonic;
  std::vector<std::string> operands;
  bool count_in_parentheses = false;
  std::optional<std::size_t> attached;  // the operand written without a comma before it

  std::string text() const;  // "LDW $1,$2(4)"
};
// The operand values are written as row_text writes them.
RowLine spelling_line(std::size_t row, const Spelling& spelling, Dialect dialect,
                      const std::array<std::uint16_t, 4>& values);

// Edit distance of two upper-case names: insertions, deletions, substitutions and swaps
// of neighbours each count 1.
std::size_t edit_distance(std::string_view a, std::string_view b);

// The spellings and examples of every row in every dialect, worked out once when it is
// built (some milliseconds) and constant afterwards.
class InstructionForms {
 public:
  InstructionForms();
  // Only one dialect's spellings and examples (a third of the time); the other dialects
  // have none.
  explicit InstructionForms(Dialect only);

  // Every way the dialect reads the row: the plain spelling first (in the EU dialect its
  // EU name), then the others (KC names, counts in parentheses ...). Empty when the
  // dialect cannot write the row at all.
  std::span<const Spelling> spellings(std::size_t row, Dialect dialect) const;
  // The row's first spelling in the dialect with example operands.
  const std::optional<Example>& example(std::size_t row, Dialect dialect) const;

  // Every mnemonic the dialect accepts, sorted.
  std::span<const std::string> mnemonics(Dialect dialect) const;

  // The rows that a mnemonic as written (any case) reaches in the dialect, in table order,
  // each with the spelling that uses the mnemonic. Empty for no mnemonic of the dialect.
  struct Use {
    std::uint16_t row;
    const Spelling* spelling;
  };
  std::vector<Use> uses(std::string_view mnemonic, Dialect dialect) const;

  // The operand forms the mnemonic takes in the dialect, for a message: the specific
  // registers counted as registers and each jump variant folded into its form, in table
  // order: "$r,$r[,JR e]", "$r,($r)[,JR e]", "$r,(IX+$r)", ..., "$r,n[,JR e]".
  std::vector<std::string> operand_forms(std::string_view mnemonic, Dialect dialect) const;

  // A line of the row in the dialect's first spelling with operand values: register
  // numbers, 8- and 16-bit values (written &H..), displacements, 5-bit values and byte
  // counts (in decimal), jump targets (&H....); the value of an operand without one (a
  // condition, a special register, $SX) is not read. "LD $5,(IX+&H10)". What a decoder
  // writes for a row it has read.
  std::string row_text(std::size_t row, Dialect dialect,
                       const std::array<std::uint16_t, 4>& values) const;

  // The mnemonics of the dialect nearest to a name by edit distance, nearest first and
  // alphabetically among equals; `limit` of them at most. The first answers "did you mean".
  std::vector<std::string> closest_mnemonics(std::string_view name, Dialect dialect,
                                             std::size_t limit = 5) const;
  // The mnemonic of the dialect nearest to a name (any case) when it is one or two edits
  // away, for "did you mean": among equals the one whose first row comes first in the
  // table. Nothing when none is that close, or the name is a mnemonic itself.
  std::optional<std::string> suggested_mnemonic(std::string_view name, Dialect dialect) const;

 private:
  struct PerDialect {
    std::vector<std::vector<Spelling>> spellings;  // by row
    std::vector<std::optional<Example>> examples;  // by row
    std::vector<std::string> mnemonics;
  };
  std::array<PerDialect, 3> dialects_;

  void build(Dialect dialect);
};

}  // namespace hdas
