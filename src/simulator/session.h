#pragma once

// One run of a routine: the machine set up as the machine's BASIC leaves it for a called
// routine, the run, and what is reported of it (how it ended, the state, the dumps, the
// expectations that were not met).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disassembler/program.h"
#include "simulator/decode.h"
#include "simulator/machine.h"
#include "simulator/options.h"
#include "simulator/run_plan.h"

namespace hdas::sim {

// Where a run starts without --call: the image's execute address (object text header,
// Intel HEX start record), else its first byte.
std::uint16_t default_entry(const dis::Program& program);

// The machine before the run: memory all zero but for the image and --mem, $30 = 1, SX,
// SY, SZ = 31, 30, 0, the flags as after a reset, the stacks where they meet no loaded
// byte (see default_stack), the --reg values, then a return address pushed on the system
// stack whose RTN ends the run.
std::unique_ptr<Machine> prepare_machine(const dis::Program& program, const RunPlan& plan);

// SS before the run: the image's first address when the 512 bytes below it hold nothing
// loaded; else the address after the longest run of bytes that hold nothing. US is
// 100h below it.
std::uint16_t default_stack(const Machine& machine, std::uint16_t first_address);

struct Outcome {
  RunEnd end;
  std::vector<std::string> unmet;  // "expected $6=12h,34h, found $6=00h,34h" ...
  int status = 0;                  // 0, 2, 3 or 4
};

// What a run says of itself, with instructions written as hd61700-dis writes them.
class Reporter {
 public:
  explicit Reporter(const AddressBook& book) : book_(book) {}

  // "returned", "reached 7010", "step limit", "execution at 0C00 outside loaded memory",
  // "LDL $1 at 7005 reads the display, which is not simulated" ...
  std::string end_text(const Machine& machine, const RunEnd& end);
  // The final state: how the run ended, the steps, PC, registers and flags.
  std::string state_text(const Machine& machine, const RunEnd& end);
  InstructionWriter& writer();

 private:
  const AddressBook& book_;
  std::unique_ptr<InstructionWriter> writer_;
};

Outcome run_prepared(Machine& machine, const RunPlan& plan, StepObserver* observer);

// "7000: 01 02 ..." lines, 16 bytes a line.
std::string dump_text(const Machine& machine, const MemoryDump& dump);

}  // namespace hdas::sim
