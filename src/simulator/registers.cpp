/*
 * Translates between register names, RegisterName values and the fields of State. The Specific
 * table serves both directions, parse_register from text to kind and register_text back, while $0
 * to $31 are handled apart by number. Reading and writing go through word_register and
 * byte_register, which pick the field for a kind.
 */
#include "simulator/registers.h"

#include <array>

#include "common/upper_case.h"

namespace hdas::sim {
namespace {

struct Named {
  std::string_view name;
  RegisterKind kind;
};
constexpr std::array<Named, 16> Specific = {{
    {"IX", RegisterKind::IX},
    {"IY", RegisterKind::IY},
    {"IZ", RegisterKind::IZ},
    {"US", RegisterKind::US},
    {"SS", RegisterKind::SS},
    {"KY", RegisterKind::KY},
    {"SX", RegisterKind::SX},
    {"SY", RegisterKind::SY},
    {"SZ", RegisterKind::SZ},
    {"PE", RegisterKind::PE},
    {"PD", RegisterKind::PD},
    {"IB", RegisterKind::IB},
    {"UA", RegisterKind::UA},
    {"IA", RegisterKind::IA},
    {"IE", RegisterKind::IE},
    {"TM", RegisterKind::TM},
}};

}  // namespace

std::optional<RegisterName> parse_register(std::string_view text) {
  if (text.size() >= 2 && text[0] == '$') {
    unsigned n = 0;
    for (const char c : text.substr(1)) {
      // The length test inside the loop keeps n at 99 or less, so it cannot overflow: "$05" is
      // register 5, "$32" fails the range test below and "$005" is refused here.
      if (c < '0' || c > '9' || text.size() > 3) return std::nullopt;
      n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (n > 31) return std::nullopt;
    return RegisterName{RegisterKind::Main, static_cast<std::uint8_t>(n)};
  }
  std::string upper;
  copy_upper(upper, text);
  for (const Named& n : Specific) {
    if (n.name == upper) return RegisterName{n.kind, 0};
  }
  return std::nullopt;
}

std::string register_text(const RegisterName& reg) {
  if (reg.kind == RegisterKind::Main) return "$" + std::to_string(reg.number);
  for (const Named& n : Specific) {
    if (n.kind == reg.kind) return std::string(n.name);
  }
  return "";
}

// Relies on the order of RegisterKind: a new kind placed between IX and KY, or between SX and SZ,
// takes the width of that group. Main and PE to TM fall through to 8.
unsigned register_bits(RegisterKind kind) {
  if (kind >= RegisterKind::IX && kind <= RegisterKind::KY) return 16;
  if (kind >= RegisterKind::SX && kind <= RegisterKind::SZ) return 5;
  return 8;
}

std::uint16_t read_register(const State& s, const RegisterName& reg) {
  if (reg.kind == RegisterKind::Main) return s.r[reg.number & 31];
  if (const std::uint16_t* w = word_register(s, reg.kind)) return *w;
  // Not checked for null: each kind other than Main must have a case in word_register or
  // byte_register.
  return *byte_register(s, reg.kind);
}

// Byte fields keep the low 8 bits, so 0x134 is stored as 0x34. The 5-bit limit of SX, SY and SZ is
// not applied here but in register_values, when the option is read.
void write_register(State& s, const RegisterName& reg, std::uint16_t value) {
  if (reg.kind == RegisterKind::Main) {
    s.r[reg.number & 31] = static_cast<std::uint8_t>(value);
  } else if (std::uint16_t* w = word_register(s, reg.kind)) {
    *w = value;
  } else {
    *byte_register(s, reg.kind) = static_cast<std::uint8_t>(value);
  }
}

}  // namespace hdas::sim
