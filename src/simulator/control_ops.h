#pragma once

// The jumps, calls, returns, special registers and control instructions of the semantics.

#include <string_view>

#include "simulator/decode.h"
#include "simulator/machine.h"

namespace hdas::sim {

// Fills `op` (but its `next` and `length`) for the rows of this family; false for others.
bool translate_control(const Instruction& in, std::string_view name, Op& op);

// Output to the display or its control port, which runs and goes nowhere.
bool hardware_output(std::string_view name);

}  // namespace hdas::sim
