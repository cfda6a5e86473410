#pragma once

// Instruction selection: the template row that an instruction line selects, with its
// operand values. The operands are classified left to right, the mnemonic is read as the
// dialect names it, and the rows of that name are tried under the masks that a named SX,
// SY or SZ and the LEVEL ask for, the first that fits winning. Statement processing, the
// descriptions and the disassembler's check of its lines all select through here.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/dialect.h"
#include "common/errors.h"
#include "hd61700/operands.h"
#include "symbols/expression.h"

namespace hdas {

struct InstructionLine {
  std::string_view mnemonic;  // as written
  // The operand fields as the field splitter gives them: each after the first begins with
  // its "," or, after a split at a parenthesis, its "(".
  std::span<const std::string_view> operands;
  bool count_in_parentheses = false;  // a field was split at "(" (the KC byte count)
  Dialect dialect = Dialect::AI;
  bool level1 = true;
  // The bytes that fit before the end of memory: a longer row gives
  // AssembleAddressOverFlow, and the next attempt is made.
  std::uint64_t room = std::numeric_limits<std::uint64_t>::max();
};

struct SelectedInstruction {
  std::uint16_t row = 0;
  std::array<std::uint16_t, 4> values{};  // by operand position
  std::uint16_t jr_sign = 0;              // 0 none, 1 "+", 2 "-": JR with the offset itself
  bool kc_form = false;                   // the mnemonic was read in its KC form (LDM for LDD)
  bool kc_warning = false;                // ... and the dialect reports that (the AI dialect)
  std::uint8_t address_operands = 0;      // bit k: operand k used an Address symbol
};

// Ok with the selection (written only then), or the error of the line: of an operand,
// OperationTypeMismatch for a mnemonic the dialect does not have, IllegalOperand when its
// rows take other operands, AssembleAddressOverFlow when the row does not fit.
Error select_instruction(const InstructionLine& line, ExprContext& expr, SelectedInstruction& out);

// The same for a line of no program: its operands written without their separators (the
// count in parentheses as "(4)"), registers, names and numbers only, no symbols. Nothing
// when the line is no instruction of the dialect.
std::optional<SelectedInstruction> select_line(std::string_view mnemonic,
                                               std::span<const std::string> operands,
                                               bool count_in_parentheses, Dialect dialect,
                                               bool level1);

// The row that select_line gives, and whether the AI dialect reports its KC reading.
struct Selection {
  std::uint16_t row = 0;
  bool warned = false;
};
std::optional<Selection> select_row(std::string_view mnemonic,
                                    std::span<const std::string> operands,
                                    bool count_in_parentheses, Dialect dialect, bool level1);

}  // namespace hdas
