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

std::uint16_t read_register(const State& s, const RegisterName& reg);
void write_register(State& s, const RegisterName& reg, std::uint16_t value);

}  // namespace hdas::sim
