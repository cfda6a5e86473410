#pragma once

// What the semantics files share: how an operand reaches the Op, and the register and
// memory helpers their Execs use.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "hd61700/operand_class.h"
#include "simulator/alu.h"
#include "simulator/decode.h"
#include "simulator/machine.h"

namespace hdas::sim {

// Where an operand's value comes from: a register that SX, SY or SZ names, a register
// the instruction names, or the instruction's own byte(s).
enum class Src : std::uint8_t { Specific, Register, Immediate };

// The second operand of a row (a register, a register indirect, an index displacement, or
// an immediate), put into op.q (register number, or 0..2 for SX, SY, SZ) or op.value.
inline Src second_operand(std::uint16_t cls, std::uint16_t value, Op& op) {
  const unsigned mode = cls >> 8;
  const unsigned low = cls & 0xFF;
  const bool registers = mode == 0x01 || (low & 0x80) != 0;
  if (!registers) {
    op.value = value;
    return Src::Immediate;
  }
  switch (low & 0x70) {
    case 0x30:
      op.q = 0;
      return Src::Specific;
    case 0x20:
      op.q = 1;
      return Src::Specific;
    case 0x10:
      op.q = 2;
      return Src::Specific;
    default:
      op.q = static_cast<std::uint8_t>(value & 31);
      return Src::Register;
  }
}

// An index operand (IX+..., IZ-...): its base and sign in op.aux (bit 0 IZ, bit 1 minus).
inline bool index_operand(std::uint16_t cls, Op& op) {
  const unsigned mode = cls >> 8;
  if (mode < 0x02 || mode > 0x05) return false;
  op.aux = static_cast<std::uint8_t>((mode >= 0x04 ? 1 : 0) | (mode % 2 != 0 ? 2 : 0));
  return true;
}

inline std::uint8_t& reg(Machine& m, unsigned n) {
  return m.state.r[n & 31];
}

template <Src S>
inline unsigned reg_number(const Machine& m, const Op& op) {
  if constexpr (S == Src::Specific) {
    return m.state.s[op.q];
  } else {
    return op.q;
  }
}

template <Src S>
inline std::uint8_t byte_operand(const Machine& m, const Op& op) {
  if constexpr (S == Src::Immediate) {
    return static_cast<std::uint8_t>(op.value);
  } else {
    return m.state.r[reg_number<S>(m, op)];
  }
}

inline std::uint16_t pair(const Machine& m, unsigned n) {
  return static_cast<std::uint16_t>(m.state.r[n & 31] | m.state.r[(n + 1) & 31] << 8);
}
inline void set_pair(Machine& m, unsigned n, std::uint16_t v) {
  reg(m, n) = static_cast<std::uint8_t>(v);
  reg(m, n + 1) = static_cast<std::uint8_t>(v >> 8);
}

// The address of an index operand: IX or IZ plus or minus the displacement.
template <Src D>
inline std::uint16_t index_address(const Machine& m, const Op& op) {
  const std::uint16_t base = m.state.index[op.aux & 1];
  const std::uint8_t d = byte_operand<D>(m, op);
  return static_cast<std::uint16_t>((op.aux & 2) != 0 ? base - d : base + d);
}
inline std::uint16_t& index_register(Machine& m, const Op& op) {
  return m.state.index[op.aux & 1];
}

// An Exec of a family template F<Src, Alu> for any pair, from a table built at compile
// time.
inline constexpr std::size_t AluCount = static_cast<std::size_t>(Alu::BcdSubCheck) + 1;
template <template <Src, Alu> class F, Src S, std::size_t... I>
constexpr std::array<Exec, AluCount> alu_execs(std::index_sequence<I...>) {
  return {&F<S, static_cast<Alu>(I)>::exec...};
}
template <template <Src, Alu> class F>
Exec alu_exec(Src s, Alu a) {
  static constexpr std::array<std::array<Exec, AluCount>, 3> table = {
      alu_execs<F, Src::Specific>(std::make_index_sequence<AluCount>()),
      alu_execs<F, Src::Register>(std::make_index_sequence<AluCount>()),
      alu_execs<F, Src::Immediate>(std::make_index_sequence<AluCount>())};
  return table[static_cast<std::size_t>(s)][static_cast<std::size_t>(a)];
}

// The index of `name` among `names`, or -1.
template <std::size_t N>
inline int name_index(const std::string_view (&names)[N], std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// The index of the row's relative jump operand, or -1.
inline int jump_index(const std::array<std::uint16_t, 4>& classes) {
  for (std::size_t k = 0; k < 4; ++k) {
    if (classes[k] == operand_class::Jump) return static_cast<int>(k);
  }
  return -1;
}

}  // namespace hdas::sim
