#pragma once

// The command line of hd61700-dis.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/dialect.h"
#include "disassembler/input.h"
#include "disassembler/units.h"

namespace hdas::dis {

struct DisOptions {
  std::string input;
  std::optional<std::string> output;  // -o FILE; standard output without it
  LoadOptions load;
  Dialect dialect = Dialect::AI;
  bool data_labels = true;
  bool addresses = false;
  std::vector<AddressRange> data;
  std::optional<std::string> symbols;
  bool trace = true;                 // --no-trace clears it
  std::vector<std::string> entries;  // --entry: an address, or a name of the symbol file
  std::vector<AddressRange> code;
  bool tables = false;
  bool specific = false;
  bool stats = false;
};

struct DisCommandLine {
  enum class Action { Disassemble, Help, Version } action = Action::Disassemble;
  DisOptions options;
};

// `arguments` without the program's own name. False with the message for an unknown
// option, a missing or bad value, no input file or more than one.
bool parse_dis_command_line(std::span<const std::string_view> arguments, DisCommandLine& out,
                            std::string& message);

// What --help prints.
std::string_view dis_usage_text();

}  // namespace hdas::dis
