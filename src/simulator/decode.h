#pragma once

// The simulator's one door to the instruction description: the bytes at an address read
// back into a row of the template table with its operand values, and the instruction
// written as hd61700-dis writes it. Nothing else in the simulator reads the layouts or
// the decoder.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hdas::sim {

struct Instruction {
  std::uint16_t address = 0;
  std::uint16_t row = 0;
  // Operand values as the row's classes take them; a relative jump's value is its target.
  std::array<std::uint16_t, 4> values{};
  std::uint8_t length = 0;
  // For the text: how the decoder gave the jump (0, or 1 "+" / 2 "-" for an offset that no
  // target gives), and whether the assembler could write these bytes at all.
  std::uint16_t jr_sign = 0;
  bool assembled_form = true;
};

// The instruction that the four bytes (from `address` on, wrapping at the end of memory)
// begin, or nothing when no row of the table reads them. Rows the assembler never
// writes but the CPU runs are read too: a byte count of 1, and a jump byte that points
// into the instruction itself or across an end of memory.
std::optional<Instruction> decode_instruction(const std::array<std::uint8_t, 4>& bytes,
                                              std::uint16_t address);

// The row's mnemonic (AI) and its operand classes, for the semantics.
std::string_view row_name(std::uint16_t row);
std::array<std::uint16_t, 4> row_operands(std::uint16_t row);

// Names for addresses, as --symbols gives them: the first name of each address, sorted by
// address.
using AddressNames = std::vector<std::pair<std::uint16_t, std::string>>;

// The instruction as hd61700-dis writes it ($SX for the short forms), with the addresses
// of jumps, calls and 16-bit operands that `names` names written as those names.
class InstructionWriter {
 public:
  InstructionWriter();
  ~InstructionWriter();
  std::string text(const Instruction& instruction, const AddressNames& names);

 private:
  struct Texts;
  std::unique_ptr<Texts> texts_;
};

}  // namespace hdas::sim
