#pragma once

#include <cstdint>

#include "common/dialect.h"

namespace hdas {

// Addresses run up to 65536 bytes, or in word mode 65536 words.
inline constexpr std::uint32_t MemoryEnd = 0x10000;

// Where the program stands: the location counter and what the directives have said about
// the program so far. Each pass starts it afresh.
struct Location {
  // 0 to 65536: kept wider than 16 bits so that a program which fills the last byte of
  // memory ends at 65536 instead of wrapping to 0. Printed addresses are its low 16 bits.
  // In word mode it counts words.
  std::uint32_t location_counter = 0;
  std::uint16_t start_address = 0;  // the first ORG's address
  std::uint16_t execute_address = 0;
  bool org_seen = false;
  bool start_given = false;
  bool level_flag = true;  // LEVEL
  Dialect current_dialect = Dialect::AI;
  bool word_mode = false;  // the option, for the end-of-memory test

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
