#pragma once

// The semantics of the instruction set, family by family: a decoded instruction becomes an
// Op whose Exec carries out its row's effect. Keyed on the row's mnemonic and operand
// classes, never on opcode numbers.

#include <cstdint>

#include "simulator/decode.h"
#include "simulator/machine.h"

namespace hdas::sim {

// The Op that runs `instruction`: its effect, or a refusal for the rows that cannot run
// here (hardware input, power off, rows without a known effect).
Op translate(const Instruction& instruction);

// Ops of the run's own: ending it, and a stub's return.
Op refusal_op(Refusal why, std::uint16_t address);
Op stop_op(End end, std::uint16_t address);
Op stub_op();

// What the simulator does with a row, for the instruction reference.
enum class Support : std::uint8_t {
  Runs,
  Ignored,  // runs, but its output to the hardware (display, ports) goes nowhere
  Refused,  // stops the run
};
struct RowSupport {
  Support support = Support::Runs;
  Refusal refusal = Refusal::NoInstruction;  // Refused: why
};
RowSupport row_support(std::uint16_t row);

// "reads the display", "powers the machine off" ...: why a row cannot run here.
const char* refusal_reason(Refusal why);

}  // namespace hdas::sim
