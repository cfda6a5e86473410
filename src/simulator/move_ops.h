#pragma once

// The loads, stores, stacks and block transfers of the semantics.

#include <string_view>

#include "simulator/decode.h"
#include "simulator/machine.h"

namespace hdas::sim {

// Fills `op` (but its `next` and `length`) for the rows of this family; false for others.
bool translate_move(const Instruction& in, std::string_view name, Op& op);

}  // namespace hdas::sim
