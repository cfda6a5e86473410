#pragma once

// How the operands of a template row are written: in the notation of the reference
// ("$r,(IX+n)", explained by OperandLegend) or, with operand values, as the operands of a
// source line ("$5,(IX+&H10)").

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/dialect.h"
#include "hd61700/templates.h"

namespace hdas {

// Operand values of a row by operand position: register numbers, values, byte counts and
// jump targets.
using OperandValues = std::array<std::uint16_t, 4>;

// The operand texts of a row; with `count_in_parentheses` the count is written "(c)"
// and stands directly after the operand before it.
struct OperandTexts {
  std::vector<std::string> texts;
  std::optional<std::size_t> attached;  // the operand that follows without a comma
};

// The row's operands: without values (nullptr) the notation, with them the texts of a
// line: register numbers, 8- and 16-bit values (written &H..), displacements, 5-bit
// values and byte counts (in decimal), jump targets (&H....); the value of an operand
// without one (a condition, a special register, $SX) is not read.
OperandTexts operand_texts(const InsnTemplate& row, Dialect dialect, const OperandValues* values,
                           bool count_in_parentheses);
std::string join_operands(const OperandTexts& operands);                         // "$1,$2(4)"
std::string join_line(std::string_view mnemonic, const OperandTexts& operands);  // "LDW $1,$2(4)"

// The row's operands as a user writes them in the dialect, separated by commas:
// "$r,$SX", "$r,(IX-n)", "PE,n", "NZ,e", "$r,$r,c" ("$r,#0" in the EU dialect); empty for
// a row without operands. The letters are explained by OperandLegend.
std::string row_operands(std::size_t row, Dialect dialect);

// The position of the row's byte count, which always follows another operand.
std::optional<std::size_t> count_position(const InsnTemplate& row);

// The values of the examples: registers $1, $2 ... by position, 10h for 8-bit values
// and displacements, 1234h for 16-bit ones, 3 for 5-bit ones, a count of 4 and a jump to
// 7010h; the registers that SX, SY, SZ stand for.
OperandValues example_values(const InsnTemplate& row);

}  // namespace hdas
