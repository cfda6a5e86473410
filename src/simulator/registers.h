#pragma once

// The registers by name, as --reg and --expect-reg write them: $0 to $31 and the
// specific registers, each with its width.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "simulator/state.h"

namespace hdas::sim {

enum class RegisterKind : std::uint8_t {
  Main,
  IX,
  IY,
  IZ,
  US,
  SS,
  KY,  // 16 bits
  SX,
  SY,
  SZ,  // 5 bits
  PE,
  PD,
  IB,
  UA,
  IA,
  IE,
  TM,  // 8 bits
};

struct RegisterName {
  RegisterKind kind = RegisterKind::Main;
  std::uint8_t number = 0;  // Main: 0..31
};

// "$5", "ix", "SX" ... in any case; nothing for any other text.
std::optional<RegisterName> parse_register(std::string_view text);
std::string register_text(const RegisterName& reg);  // "$5", "IX"
// 8, 16 or 5.
unsigned register_bits(RegisterKind kind);

// The field of the state that holds a specific register: the 5- and 8-bit ones
// (SX to TM) and the 16-bit ones (IX to KY); nothing for the other kinds.
template <typename S>  // State or const State
auto byte_register(S& s, RegisterKind kind) -> decltype(&s.pe) {
  switch (kind) {
    case RegisterKind::SX:
      return &s.s[0];
    case RegisterKind::SY:
      return &s.s[1];
    case RegisterKind::SZ:
      return &s.s[2];
    case RegisterKind::PE:
      return &s.pe;
    case RegisterKind::PD:
      return &s.pd;
    case RegisterKind::IB:
      return &s.ib;
    case RegisterKind::UA:
      return &s.ua;
    case RegisterKind::IA:
      return &s.ia;
    case RegisterKind::IE:
      return &s.ie;
    case RegisterKind::TM:
      return &s.tm;
    default:
      return nullptr;
  }
}

template <typename S>
auto word_register(S& s, RegisterKind kind) -> decltype(&s.iy) {
  switch (kind) {
    case RegisterKind::IX:
      return &s.index[0];
    case RegisterKind::IY:
      return &s.iy;
    case RegisterKind::IZ:
      return &s.index[1];
    case RegisterKind::US:
      return &s.us;
    case RegisterKind::SS:
      return &s.ss;
    case RegisterKind::KY:
      return &s.ky;
    default:
      return nullptr;
  }
}

std::uint16_t read_register(const State& s, const RegisterName& reg);
void write_register(State& s, const RegisterName& reg, std::uint16_t value);

}  // namespace hdas::sim
