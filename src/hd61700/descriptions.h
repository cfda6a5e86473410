#pragma once

// The template rows described for people: the family a row belongs to, its code with the
// fields its operands fill ("02 60+r1 r2", drawn from its layout), whether LEVEL 0 picks
// it, and the legends that explain the notation.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "hd61700/templates.h"

namespace hdas {

// The instruction families, each a region of the opcode map: the byte, word and
// multi-byte quarters repeat one layout of operations, so a row's family is that of its
// opcode's column, apart from the few irregular corners of the map.
enum class Family : std::uint8_t {
  LoadsStores,
  Arithmetic,
  Logic,
  ShiftsRotates,
  BlockTransfers,
  JumpsCalls,
  Stack,
  SpecificRegisters,
  System,
};
inline constexpr std::array<Family, 9> Families = {
    Family::LoadsStores,   Family::Arithmetic,        Family::Logic,
    Family::ShiftsRotates, Family::BlockTransfers,    Family::JumpsCalls,
    Family::Stack,         Family::SpecificRegisters, Family::System,
};

// "Loads and stores", "Arithmetic", ...
std::string_view family_title(Family family);
Family row_family(const InsnTemplate& row);

struct LegendEntry {
  std::string_view notation;
  std::string_view meaning;
};
extern const std::array<LegendEntry, 13> OperandLegend;
extern const std::array<LegendEntry, 8> CodeLegend;
extern const std::array<LegendEntry, 2> LevelLegend;

// The row's bytes with the fields its operands fill, read from its layout: "02 60+r1 r2",
// "37 lo hi", "C2 60+r1 r2+(c-1)*20", "08 E0+r1 r2 j". Constants and the numbers before a
// field are hexadecimal.
std::string row_code(std::size_t row);
// The bytes in word mode (/w) when they are more than the bytes above and a padding zero:
// "37 lo 00 hi" (the jump byte or the address's high byte moves to the fourth place);
// empty otherwise.
std::string row_word_code(std::size_t row);

// A row with a relative jump operand: JR, and the register operations ending in "JR e".
bool is_relative_jump(const InsnTemplate& row);

// "SX", "SY" or "SZ" for a short form that reaches its second register (or displacement
// register) through that index register, empty for every other row.
std::string_view specific_register(const InsnTemplate& row);

// Whether LEVEL 0 picks the row for an operand written as a plain register number ($31
// rather than $SX); false for the short forms, which LEVEL 0 takes only for $SX, $SY, $SZ.
bool picked_at_level0(std::size_t row);

}  // namespace hdas
