#pragma once

// The command line of hd61700-run: the image and how to read it, and the options of a
// run, kept as written until the symbol file is read (an address may be a label).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/registers.h"

namespace hdas::sim {

inline constexpr std::uint64_t DefaultMaxSteps = 100000000;

// One option of a run and its value, as written ("--reg", "$4=0x34,0x12").
struct RunArgument {
  std::string option;
  std::string value;  // empty for an option without one
};

struct CommandLine {
  enum class Action { Run, Help, Version } action = Action::Run;
  std::string image;
  std::optional<std::string> org;  // an address or a label
  bool raw = false;
  std::optional<std::string> symbols;
  std::optional<std::string> tests;
  bool trace = false;
  std::vector<RunArgument> run;  // in order
};

// `arguments` without the program's name. False with the message for an unknown option,
// a missing value, no image or more than one.
bool parse_command_line(std::span<const std::string_view> arguments, CommandLine& out,
                        std::string& message);

// The options of one run, collected from `words` ("--reg", "$4=1", "--trace" ...): a
// tests file's line uses it too. False with the message for an option that is not one of
// a run or lacks its value.
bool collect_run_arguments(std::span<const std::string_view> words, std::vector<RunArgument>& out,
                           std::string& message);

std::string_view usage_text();

// What a run does, with every address resolved.
struct RegisterValues {
  RegisterName reg;
  std::vector<std::uint16_t> values;  // one for a specific register; bytes from a main one on
};
struct MemoryBytes {
  std::uint16_t address = 0;
  std::vector<std::uint8_t> bytes;
};
struct FlagExpectation {
  std::uint8_t flag = 0;  // 0 Z, 1 C, 2 LZ, 3 UZ, 4 SW, 5 APO
  bool value = true;
};
struct MemoryDump {
  std::uint16_t address = 0;
  std::uint32_t length = 0;
};

struct RunPlan {
  std::optional<std::uint16_t> call;
  std::vector<std::uint16_t> until;
  std::vector<std::uint16_t> stubs;
  std::uint64_t max_steps = DefaultMaxSteps;
  std::vector<RegisterValues> registers;
  std::vector<MemoryBytes> memory;  // --mem and --mem-file, in order
  std::vector<MemoryDump> dumps;
  std::vector<RegisterValues> expected_registers;
  std::vector<MemoryBytes> expected_memory;
  std::vector<FlagExpectation> expected_flags;
};

// Flag names as --expect-flags and the state write them.
inline constexpr std::string_view FlagNames[6] = {"Z", "C", "LZ", "UZ", "SW", "APO"};

}  // namespace hdas::sim
