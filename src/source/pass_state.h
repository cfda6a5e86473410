#pragma once

#include <array>
#include <cstdint>

#include "hd61700/dialect.h"
#include "source/source_place.h"

namespace hdas {

struct Macro;

// Addresses run up to 65536 bytes, or in word mode 65536 words.
inline constexpr std::uint32_t MemoryEnd = 0x10000;

// State that each pass starts afresh.
struct PassState {
  // 0 to 65536: kept wider than 16 bits so that a program which fills the last byte of
  // memory ends at 65536 instead of wrapping to 0. Printed addresses are its low 16 bits.
  // In word mode it counts words.
  std::uint32_t location_counter = 0;
  std::uint16_t start_address = 0;  // the first ORG's address
  std::uint16_t execute_address = 0;
  bool org_seen = false;
  bool start_given = false;
  bool level_flag = true;
  Dialect current_dialect = Dialect::AI;
  bool word_mode = false;  // the option, for the end-of-memory test
  bool nolist_active = false;
  bool eject_pending = false;
  // Conditional assembly: 0 assembles; 1 skipping began on the line just processed
  // (still listed); 2 skipping.
  std::uint8_t skip_state = 0;
  std::uint16_t if_depth = 0;
  std::array<std::uint8_t, 255> condition_stack{};
  // Where each open #IF stands, for the error about one that is never closed.
  std::array<SourcePlace, 255> if_places{};
  // A macro definition being read: its lines up to #ENDM are its body. The first pass
  // keeps them in `macro_body`; the second, which meets the same definitions, only lists
  // them (`macro_body` is null there).
  bool defining_macro = false;
  Macro* macro_body = nullptr;
  // A #MACRO line inside a skipped block: the lines up to #ENDM are passed over like the
  // block's others, but an #IF among them is not evaluated (its condition may name the
  // macro's parameters).
  bool skipping_macro = false;
  unsigned expansion_count = 0;      // the number of the last expansion, for "\@"
  std::uint32_t expanded_lines = 0;  // the lines all expansions of the pass have held

  // How many more bytes fit between the location counter and the end of memory. In word
  // mode every statement takes whole words, ceil(n / 2) for n bytes, so twice the words
  // that are left fit. Not wrapped: a statement may end exactly at the end.
  std::uint64_t bytes_left() const {
    const std::uint64_t units = location_counter < MemoryEnd ? MemoryEnd - location_counter : 0;
    return word_mode ? 2 * units : units;
  }
  // The end-of-memory test of every statement that places bytes (error 20 when false).
  bool fits(std::uint64_t byte_count) const { return byte_count <= bytes_left(); }
};

}  // namespace hdas
