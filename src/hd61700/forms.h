#pragma once

// The spellings of the template rows: every way each dialect writes a row, with an example
// line and its bytes, and the mnemonics of each dialect. Each way of writing a row is
// found by selecting it as statement processing does (select_line), so none is listed
// that the assembler does not take. The rest of what the reference says of a row is in
// descriptions.h and notation.h, the names near a wrong one in suggestions.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/dialect.h"
#include "hd61700/notation.h"
#include "hd61700/templates.h"

namespace hdas {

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

// A line of a row in one of its spellings with operand values, split as select_line takes
// it: the mnemonic and each operand's text; with the count in parentheses its text is
// "(4)" and it follows the operand before it without a comma.
struct RowLine {
  std::string mnemonic;
  std::vector<std::string> operands;
  bool count_in_parentheses = false;
  std::optional<std::size_t> attached;  // the operand written without a comma before it

  std::string text() const;  // "LDW $1,$2(4)"
};
// The operand values are written as operand_texts writes them.
RowLine spelling_line(std::size_t row, const Spelling& spelling, Dialect dialect,
                      const OperandValues& values);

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

  // A name that is no mnemonic of the dialect but one of another: that dialect and the
  // dialect's own mnemonic for the first row the name reaches there ('OCB' is the EU name
  // of 'STL'). Nothing when no other dialect has the name, or the dialect cannot write
  // any of its rows.
  struct OtherDialectName {
    Dialect dialect;
    std::string mnemonic;
  };
  std::optional<OtherDialectName> other_dialect_name(std::string_view name, Dialect dialect) const;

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
