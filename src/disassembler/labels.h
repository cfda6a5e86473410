#pragma once

// Labels for the addresses that the program refers to: the targets of its jumps and
// calls, the execute address, with data labels the 16-bit operands of LDW and PRE, and
// the names of a symbol file. A label stands at the start of a line; an address inside
// an instruction is reached from that instruction's label ("L7000+1").

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "disassembler/program.h"
#include "disassembler/symbol_names.h"
#include "disassembler/units.h"

namespace hdas::dis {

// How an instruction operand refers to an address.
enum class TargetUse : std::uint8_t { None, Code, Data };

// Operand k of a decoded instruction: a jump or call target (Code), a 16-bit operand of
// LDW or PRE (Data), or neither. A JR written with its offset ("JR -0") has no target.
TargetUse target_use(const Decoded& decoded, std::size_t k);

struct LabelOptions {
  bool data_labels = true;
  std::span<const SymbolName> symbols;
};

class Labels {
 public:
  Labels(const Program& program, std::span<const Unit> units, const LabelOptions& options);

  // The label that stands at the start of the line of this address, if any.
  const std::string* name_at(std::uint16_t address) const;
  // The address of the next label after this one, if any.
  std::optional<std::uint16_t> next_label(std::uint16_t address) const;
  // The name or "NAME+n" for an address of the program that is referred to; nothing for
  // one outside the program.
  const std::string* reference(std::uint16_t address) const;
  // The length of the longest name that stands at a line.
  std::size_t longest_name() const { return longest_; }
  // Names of the symbol file that could not be used, with the reason.
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  using Named = std::vector<std::pair<std::uint16_t, std::string>>;  // sorted by address
  Named names_;
  Named references_;
  std::size_t longest_ = 0;
  std::vector<std::string> notes_;
};

}  // namespace hdas::dis
