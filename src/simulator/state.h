#pragma once

// What a routine sees of the CPU: the main registers, the specific registers, the flags
// and the program counter. Memory is the simulator's (machine.h).

#include <array>
#include <cstdint>

namespace hdas::sim {

struct Flags {
  // After a reset: Z, LZ, UZ true and C false; the power switch on.
  bool z = true;
  bool c = false;
  bool lz = true;
  bool uz = true;
  bool sw = true;
  bool apo = false;
  bool operator==(const Flags&) const = default;
};

struct State {
  std::array<std::uint8_t, 32> r{};
  // SX, SY, SZ: register numbers 0..31, in the order the short forms select them.
  std::array<std::uint8_t, 3> s{};
  std::uint8_t pe = 0, pd = 0, ib = 0, ua = 0, ia = 0, ie = 0, tm = 0;
  // IX and IZ, the two index bases, in the order the index forms select them.
  std::array<std::uint16_t, 2> index{};
  std::uint16_t iy = 0, us = 0, ss = 0, ky = 0;
  std::uint16_t pc = 0;
  Flags flags;
  bool operator==(const State&) const = default;

  std::uint16_t& ix() { return index[0]; }
  std::uint16_t& iz() { return index[1]; }
  std::uint16_t ix() const { return index[0]; }
  std::uint16_t iz() const { return index[1]; }
};

}  // namespace hdas::sim
