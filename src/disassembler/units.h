#pragma once

// The image cut into the pieces the source is written of: instructions, the bytes of the
// --data regions, and bytes that are no instruction the source could give back.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "disassembler/decoder.h"
#include "disassembler/instruction_text.h"
#include "disassembler/program.h"

namespace hdas::dis {

// Addresses `first` to `last`, both included (word addresses in word mode).
struct AddressRange {
  std::uint16_t first = 0;
  std::uint16_t last = 0;
};

enum class UnitKind : std::uint8_t { Instruction, Data, Undecoded };

struct Unit {
  UnitKind kind = UnitKind::Undecoded;
  // Undecoded: the bytes end where a data region begins, not at the end of the image.
  bool before_data = false;
  InstructionText text;      // Instruction: the spelling and its LEVEL
  std::uint32_t offset = 0;  // in the program's bytes
  std::uint32_t size = 0;
  // Instruction: the row and values; Undecoded: what the decoder found (an Instruction
  // status: a row whose line would not assemble back to it).
  Decoded decoded;
};

// From the first byte to the last, one instruction after the other; the regions (sorted,
// inside the program, not overlapping) are data. Each instruction's LEVEL is chosen so
// that it changes as seldom as possible, starting from LEVEL 1.
std::vector<Unit> split_into_units(const Program& program, std::span<const AddressRange> data,
                                   InstructionTexts& texts);

// Why the bytes of an Undecoded unit are no instruction, and what they would be.
std::string undecoded_note(const Unit& unit, const Program& program, InstructionTexts& texts);

}  // namespace hdas::dis
