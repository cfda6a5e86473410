#pragma once

// The image split by following the flow of control from the entry points, as the CPU
// runs it: on to the next instruction, to the targets of JP, JR, CAL and of the JR that
// ends a register operation (conditional ones both ways), and no further after an
// instruction that does not fall through (control_flow.h). The bytes the flow reaches are
// instructions; every other byte is data. Where the flow reaches the middle of an
// instruction traced already, or bytes that an instruction traced already overlaps, the
// bytes stay with the instruction found first.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "disassembler/instruction_text.h"
#include "disassembler/program.h"
#include "disassembler/units.h"

namespace hdas::dis {

enum class EntrySource : std::uint8_t {
  Execute,      // the execute address of an object text's header
  StartRecord,  // the start-address record of an Intel HEX file
  First,        // the first address, for a program that names none of its own
  Option,       // --entry
};

struct EntryPoint {
  std::uint16_t address = 0;
  EntrySource source = EntrySource::Option;
};

// Where the program itself begins to run: its execute address or its Intel HEX start
// record when that lies inside the program, else its first address.
EntryPoint program_entry(const Program& program);

struct TracePlan {
  std::span<const AddressRange> data;   // --data: always data (sorted, checked)
  std::span<const AddressRange> code;   // --code: instructions one after the other, the
                                        // flow followed from each (sorted, checked)
  std::span<const EntryPoint> entries;  // inside the program, followed in this order
};

struct Traced {
  std::vector<Unit> units;          // the image from its first byte to its last
  std::vector<EntryPoint> in_data;  // entry points that lie in a --data region: not followed
};

// Each instruction's LEVEL is chosen in address order so that it changes as seldom as
// possible, starting from LEVEL 1.
Traced trace_units(const Program& program, const TracePlan& plan, InstructionTexts& texts);

// What the source's opening comment says of the split: "traced from &H7000 (execute
// address), &H7123 (--entry)", "traced from no entry point, not from &H7000 (execute
// address), which lies in --data".
std::string trace_origin(const TracePlan& plan, const Traced& traced);

}  // namespace hdas::dis
