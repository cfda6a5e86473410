#pragma once

// The source line for a decoded instruction: a spelling of its row in the dialect and
// the LEVEL under which the assembler picks exactly that row for it, checked with
// select_row (what statement processing would pick for the text).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "disassembler/decoder.h"
#include "hd61700/forms.h"

namespace hdas::dis {

// A way of writing a decoded instruction: which of its row's spellings, under which
// LEVEL (when both do, the one asked for), and whether the registers that a short form
// reaches through SX, SY, SZ are written as numbers ($31, $30, $0).
struct InstructionText {
  std::uint8_t spelling = 0;
  bool level1 = true;
  bool plain_registers = false;
};

class InstructionTexts {
 public:
  // With `plain_registers` a short form's $SX, $SY, $SZ (EU #0, #1, #2) are written $31,
  // $30, $0 wherever the assembler reads that as the same row under the LEVEL chosen.
  InstructionTexts(const InstructionForms& forms, Dialect dialect, bool plain_registers = false);

  // A line that the assembler reads as exactly the decoded row, under `level1` where one
  // does, else under the other LEVEL; nothing when no spelling gives the row at all.
  std::optional<InstructionText> text(const Decoded& decoded, bool level1);

  // The line of that choice, operand values written as numbers.
  RowLine line(const Decoded& decoded, const InstructionText& text) const;

  // The row in the dialect's first spelling, for a comment.
  std::string plain_text(const Decoded& decoded) const;
  // The mnemonic the dialect writes the row with.
  std::string mnemonic(std::uint16_t row) const;
  // The distinct mnemonics of an opcode's rows: "PPO/PFL".
  const std::string& opcode_mnemonics(std::uint8_t opcode);

 private:
  // The spellings in the order they are tried: the KC dialect writes its own forms
  // (LDM for LDD, counts in parentheses) where a row has one.
  std::size_t spelling_order(std::size_t row, std::size_t n) const;
  RowLine line_for(const Decoded& decoded, std::size_t spelling, bool plain_registers) const;
  bool selects(const Decoded& decoded, std::size_t spelling, bool level1, bool plain_registers);

  const InstructionForms& forms_;
  Dialect dialect_;
  bool plain_registers_;
  // select_row's answers: they depend on the row, the spelling, the LEVEL and, of the
  // values, only on which register numbers are $0, $30, $31 or out of range (every other
  // operand classifies the same whatever its value).
  std::unordered_map<std::uint64_t, bool> selected_;
  std::array<std::string, 256> opcode_mnemonics_;  // filled when first asked for
};

}  // namespace hdas::dis
