#pragma once

// Routines assembled in-process and run on the simulator, set up and checked with the
// options of hd61700-run ("--reg $1=0x7F --expect-flags Z").

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "disassembler/program.h"
#include "run_source.h"
#include "simulator/options.h"
#include "simulator/run_plan.h"
#include "simulator/session.h"

namespace hdas::sim::testing_support {

// The bytes of a source assembled with ORG &H7000 before it (a gap between ORGs is zeros).
inline dis::Program assembled(const std::string& source) {
  Options options;
  options.raw_image = true;
  hdas::testing_support::RunResult run =
      hdas::testing_support::assemble("        ORG &H7000\n" + source + "\n", options);
  EXPECT_EQ(run.status, 0) << run.files["t.lst"];
  dis::Program program;
  program.origin = 0x7000;
  const std::string& bytes = run.files["t.bin"];
  program.bytes.assign(bytes.begin(), bytes.end());
  return program;
}

inline std::vector<std::string_view> words(const std::string& text) {
  std::vector<std::string_view> out;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t blank = rest.find(' ');
    if (blank != 0) out.push_back(rest.substr(0, blank));
    if (blank == std::string_view::npos) break;
    rest.remove_prefix(blank + 1);
  }
  return out;
}

struct Ran {
  std::unique_ptr<Machine> machine;
  Outcome outcome;
};

// Runs the program with the options; a failure to read them fails the test.
inline Ran run_with(const dis::Program& program, const std::string& options,
                    const AddressBook& book = {}) {
  std::vector<RunArgument> arguments;
  std::string message;
  const std::vector<std::string_view> w = words(options);
  EXPECT_TRUE(collect_run_arguments(w, arguments, message)) << message;
  RunPlan plan;
  EXPECT_TRUE(resolve_run(arguments, book, plan, message)) << message;
  Ran ran;
  ran.machine = prepare_machine(program, plan);
  ran.outcome = run_prepared(*ran.machine, plan, nullptr);
  return ran;
}

}  // namespace hdas::sim::testing_support
