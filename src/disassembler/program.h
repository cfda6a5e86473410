#pragma once

// What the disassembler works on: the bytes of a program, where they stand, and what an
// object text said of it besides.

#include <cstdint>
#include <string>
#include <vector>

namespace hdas::dis {

enum class InputKind : std::uint8_t { Raw, IntelHex, Basic, Pbf, Ql, Pascal };

struct Program {
  InputKind kind = InputKind::Raw;
  std::vector<std::uint8_t> bytes;  // at least one
  std::uint16_t origin = 0;         // the first byte's address; a word address in word mode
  bool word_mode = false;
  bool has_execute = false;  // a header's execute address, when it is not 0
  std::uint16_t execute = 0;
  bool has_start_record = false;  // the address of an Intel HEX start-address record
  std::uint16_t start_record = 0;
  bool has_name = false;  // the program name of a .bas or .pbf header
  std::string name;

  // The address after the last byte, counted in addresses (words in word mode); up to
  // 10000h.
  std::uint32_t end() const {
    return origin + static_cast<std::uint32_t>(word_mode ? bytes.size() / 2 : bytes.size());
  }
  bool contains(std::uint16_t address) const { return address >= origin && address < end(); }
  // The offset in `bytes` of an address inside the program.
  std::size_t offset(std::uint16_t address) const {
    return static_cast<std::size_t>(address - origin) * (word_mode ? 2 : 1);
  }
  std::uint16_t address_at(std::size_t offset) const {
    return static_cast<std::uint16_t>(origin + (word_mode ? offset / 2 : offset));
  }
};

}  // namespace hdas::dis
