#pragma once

// The options of a run read into a RunPlan: numbers, labels of the symbol file, register
// names, the files of --mem-file.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "simulator/decode.h"
#include "simulator/options.h"

namespace hdas::sim {

// The labels of a symbol file: looked up in any case; the first name of each address
// names it in the trace.
class AddressBook {
 public:
  bool present = false;  // a symbol file was given
  void add(std::string_view name, std::uint16_t value);
  std::optional<std::uint16_t> find(std::string_view name) const;
  const AddressNames& names() const { return names_; }

 private:
  std::unordered_map<std::string, std::uint16_t> by_name_;
  AddressNames names_;  // sorted by address
};

// An address: a number (decimal, 0x.., &H..) or a label. False with the message, which
// names `option`.
bool resolve_address(std::string_view text, const AddressBook& book, std::string_view option,
                     std::uint16_t& out, std::string& message);

// Adds the options to `plan` (a later --call or --max-steps replaces an earlier one).
bool resolve_run(std::span<const RunArgument> arguments, const AddressBook& book, RunPlan& plan,
                 std::string& message);

}  // namespace hdas::sim
