#pragma once

// Labels for the addresses that the program refers to: the targets of its jumps and
// calls, the execute address and the entry points, with data labels the 16-bit operands
// of LDW and PRE, and the names of a symbol file. A label stands at the start of a line;
// an address inside an instruction is reached from that instruction's label ("L7000+1"),
// or gets a label of its own equated to that ("L7001: EQU L7000+1").

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "disassembler/program.h"
#include "disassembler/units.h"
#include "output/symbol_file_reader.h"

namespace hdas::dis {

// How an instruction operand refers to an address.
enum class TargetUse : std::uint8_t { None, Code, Data };

// Operand k of a decoded instruction: a jump or call target (Code), a 16-bit operand of
// LDW or PRE (Data), or neither. A JR written with its offset ("JR -0") has no target.
TargetUse target_use(const Decoded& decoded, std::size_t k);

struct LabelOptions {
  bool data_labels = true;
  std::span<const SymbolName> symbols;
  std::span<const std::uint16_t> entries;  // code addresses that nothing needs to refer to
  // An address inside an instruction gets a label equated to "NAME+n", rather than being
  // written "NAME+n" where it is referred to.
  bool equate_inside = false;
};

// A label for an address inside an instruction: "NAME: EQU BASE+n".
struct Equate {
  std::uint16_t address = 0;
  std::string name;
  std::string value;  // "L7000+1"
  bool code = false;  // a jump or call goes there, or an entry point is there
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
  // The equated labels of the addresses from `first` to `last`, in address order.
  std::span<const Equate> equates(std::uint16_t first, std::uint16_t last) const;
  // The length of the longest name that stands at a line.
  std::size_t longest_name() const { return longest_; }
  // Names of the symbol file that could not be used, with the reason.
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  using Named = std::vector<std::pair<std::uint16_t, std::string>>;  // sorted by address
  Named names_;
  Named references_;
  std::vector<Equate> equates_;  // sorted by address
  std::size_t longest_ = 0;
  std::vector<std::string> notes_;
};

// The names that may label addresses, in file order: a constant is passed over where a
// label of the file has its value, so that the address keeps the label's name.
std::vector<SymbolName> names_for_labels(const std::vector<SymbolName>& names);

// Why a valid symbol name cannot name a label in the source the disassembler writes
// (it would be read as a condition, a special register or an EU byte count where it
// stands), empty when it can.
std::string_view unusable_label_reason(std::string_view name);

}  // namespace hdas::dis
