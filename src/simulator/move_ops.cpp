// Loads and stores (immediate, through a register pair, through an index), the stacks,
// and block transfers and searches.

#include "simulator/move_ops.h"

#include "simulator/ops_common.h"

namespace hdas::sim {
namespace {

using namespace operand_class;

// --- immediates and register pairs

std::uint32_t load_immediate(Machine& m, const Op& op) {  // ST imm8,$r
  m.state.r[op.r] = static_cast<std::uint8_t>(op.value);
  return op.next;
}

std::uint32_t load_word_immediate(Machine& m, const Op& op) {  // LDW $r,imm16
  set_pair(m, op.r, op.value);
  return op.next;
}

template <bool Word>
std::uint32_t store_immediate(Machine& m, const Op& op) {  // ST imm8,($SX), STW imm16,($SX)
  const std::uint16_t x = pair(m, m.state.s[op.q]);
  m.write(x, static_cast<std::uint8_t>(op.value));
  if (Word) m.write(static_cast<std::uint16_t>(x + 1), static_cast<std::uint8_t>(op.value >> 8));
  return op.next;
}

// ST $r,($p), LD $r,($p) and the word forms.
template <Src S, bool Store, bool Word>
std::uint32_t through_pair(Machine& m, const Op& op) {
  const std::uint16_t x = pair(m, reg_number<S>(m, op));
  for (unsigned k = 0; k < (Word ? 2u : 1u); ++k) {
    const auto address = static_cast<std::uint16_t>(x + k);
    if (Store) {
      m.write(address, reg(m, op.r + k));
    } else {
      reg(m, op.r + k) = m.read(address);
    }
  }
  return op.next;
}

// --- through an index: E = IX±d or IZ±d

enum class After : std::uint8_t { Keep, Increment, Decrement };

struct IndexName {
  std::string_view name;
  bool store;
  unsigned width;  // 1 byte, 2 a word, 0 the count
  After after;
};
constexpr IndexName IndexNames[] = {
    {"ST", true, 1, After::Keep},         {"STI", true, 1, After::Increment},
    {"STD", true, 1, After::Decrement},   {"LD", false, 1, After::Keep},
    {"LDI", false, 1, After::Increment},  {"LDD", false, 1, After::Decrement},
    {"STW", true, 2, After::Keep},        {"STIW", true, 2, After::Increment},
    {"STDW", true, 2, After::Decrement},  {"LDW", false, 2, After::Keep},
    {"LDIW", false, 2, After::Increment}, {"LDDW", false, 2, After::Decrement},
    {"STM", true, 0, After::Keep},        {"STIM", true, 0, After::Increment},
    {"STDM", true, 0, After::Decrement},  {"LDM", false, 0, After::Keep},
    {"LDIM", false, 0, After::Increment}, {"LDDM", false, 0, After::Decrement},
};

// The plain forms leave the index alone, the I forms leave it after the last byte, the D
// forms work downward from E (r the highest register) and leave it on the lowest byte.
template <Src D, bool Store, unsigned Width, After K>
std::uint32_t through_index(Machine& m, const Op& op) {
  std::uint16_t e = index_address<D>(m, op);
  std::uint16_t& index = index_register(m, op);
  const unsigned n = Width == 0 ? op.n : Width;
  if constexpr (Width == 1 && K == After::Decrement) {
    const std::uint16_t old = index;
    index = e;
    if (!choice::StdLddAccessNewIndex) e = old;
  }
  for (unsigned i = 0; i < n; ++i) {
    const auto address = static_cast<std::uint16_t>(K == After::Decrement ? e - i : e + i);
    const unsigned r = K == After::Decrement ? op.r - i + 32u : op.r + i;
    if constexpr (Store) {
      m.write(address, reg(m, r));
    } else {
      reg(m, r) = m.read(address);
    }
  }
  if constexpr (K == After::Increment) index = static_cast<std::uint16_t>(e + n);
  if constexpr (K == After::Decrement && Width != 1) index = static_cast<std::uint16_t>(e - n + 1);
  return op.next;
}

template <Src D, bool Store, unsigned Width>
Exec index_exec(After k) {
  switch (k) {
    case After::Keep:
      return through_index<D, Store, Width, After::Keep>;
    case After::Increment:
      return through_index<D, Store, Width, After::Increment>;
    case After::Decrement:
      return through_index<D, Store, Width, After::Decrement>;
  }
  return nullptr;
}

template <Src D>
Exec index_exec(const IndexName& n) {
  if (n.store) {
    if (n.width == 1) return index_exec<D, true, 1>(n.after);
    if (n.width == 2) return index_exec<D, true, 2>(n.after);
    return index_exec<D, true, 0>(n.after);
  }
  if (n.width == 1) return index_exec<D, false, 1>(n.after);
  if (n.width == 2) return index_exec<D, false, 2>(n.after);
  return index_exec<D, false, 0>(n.after);
}

// --- the stacks: a push moves the pointer down and writes, a pop reads and moves it up

template <bool System>
std::uint16_t& stack_pointer(Machine& m) {
  return System ? m.state.ss : m.state.us;
}

// PHS $r pushes R[r]; PHSW $r pushes R[r] then R[r-1]; PHSM $r,n R[r] .. R[r-n+1].
template <bool System>
std::uint32_t push(Machine& m, const Op& op) {
  for (unsigned i = 0; i < op.n; ++i) m.push(stack_pointer<System>(m), reg(m, op.r - i + 32u));
  return op.next;
}
// PPS $r pops into R[r]; PPSW $r into R[r] then R[r+1]; PPSM $r,n into R[r] .. R[r+n-1].
template <bool System>
std::uint32_t pop(Machine& m, const Op& op) {
  for (unsigned i = 0; i < op.n; ++i) reg(m, op.r + i) = m.pop(stack_pointer<System>(m));
  return op.next;
}

struct StackName {
  std::string_view name;
  bool system;
  bool pushes;
  unsigned width;  // 0: the count
};
constexpr StackName StackNames[] = {
    {"PHS", true, true, 1},   {"PHU", false, true, 1},   {"PPS", true, false, 1},
    {"PPU", false, false, 1}, {"PHSW", true, true, 2},   {"PHUW", false, true, 2},
    {"PPSW", true, false, 2}, {"PPUW", false, false, 2}, {"PHSM", true, true, 0},
    {"PHUM", false, true, 0}, {"PPSM", true, false, 0},  {"PPUM", false, false, 0},
};

// --- block transfer and search: IX the source, IY the last source byte, IZ the target.
// Each byte after the first takes a step of its own; when the steps run out the
// instruction stays the next one, and runs on from the pointers where they are.

void compare_flags(Flags& f, std::uint8_t t, std::uint8_t v) {
  const ByteResult d = alu8(Alu::Sub, t, v);
  set_zero_flags(f, d.value);
  f.c = d.carry;
}

template <bool Up, bool Search, bool Transfer>
std::uint32_t block(Machine& m, const Op& op) {
  State& s = m.state;
  const std::uint8_t v = Search && op.q != 0xFF ? s.r[op.q] : static_cast<std::uint8_t>(op.value);
  for (;;) {
    const std::uint8_t t = m.read(s.ix());
    if (Transfer) m.write(s.iz(), t);
    if (Search) compare_flags(s.flags, t, v);
    if ((Search && t == v) || s.ix() == s.iy) break;
    if (!m.take_step()) return static_cast<std::uint16_t>(op.next - op.length);
    s.ix() = static_cast<std::uint16_t>(Up ? s.ix() + 1 : s.ix() - 1);
    if (Transfer) s.iz() = static_cast<std::uint16_t>(Up ? s.iz() + 1 : s.iz() - 1);
  }
  return op.next;
}

}  // namespace

bool translate_move(const Instruction& in, std::string_view name, Op& op) {
  const std::array<std::uint16_t, 4> c = row_operands(in.row);
  const auto& v = in.values;
  // ST imm8,$r, LDW $r,imm16, ST imm8,($SX), STW imm16,($SX)
  if (name == "ST" && c[0] == Imm8 && c[1] == Reg) {
    op.value = v[0];
    op.r = static_cast<std::uint8_t>(v[1]);
    op.exec = load_immediate;
    return true;
  }
  if (name == "LDW" && c[0] == Reg && c[1] == Imm16) {
    op.r = static_cast<std::uint8_t>(v[0]);
    op.value = v[1];
    op.exec = load_word_immediate;
    return true;
  }
  if ((name == "ST" || name == "STW") && (c[0] == Imm8 || c[0] == Imm16) && (c[1] >> 8) == 1) {
    op.value = v[0];
    if (second_operand(c[1], v[1], op) != Src::Specific) return false;
    op.exec = name == "ST" ? store_immediate<false> : store_immediate<true>;
    return true;
  }
  if ((name == "ST" || name == "LD" || name == "STW" || name == "LDW") && c[0] == Reg &&
      (c[1] >> 8) == 1) {
    op.r = static_cast<std::uint8_t>(v[0]);
    const Src s = second_operand(c[1], v[1], op);
    const bool store = name[0] == 'S';
    const bool word = name.size() == 3;
    if (s == Src::Specific) {
      op.exec = store ? (word ? through_pair<Src::Specific, true, true>
                              : through_pair<Src::Specific, true, false>)
                      : (word ? through_pair<Src::Specific, false, true>
                              : through_pair<Src::Specific, false, false>);
    } else {
      op.exec = store ? (word ? through_pair<Src::Register, true, true>
                              : through_pair<Src::Register, true, false>)
                      : (word ? through_pair<Src::Register, false, true>
                              : through_pair<Src::Register, false, false>);
    }
    return true;
  }
  if (c[0] == Reg && index_operand(c[1], op)) {
    for (const IndexName& n : IndexNames) {
      if (n.name != name) continue;
      op.r = static_cast<std::uint8_t>(v[0]);
      if (n.width == 0) op.n = static_cast<std::uint8_t>(v[2]);
      switch (second_operand(c[1], v[1], op)) {
        case Src::Specific:
          op.exec = index_exec<Src::Specific>(n);
          break;
        case Src::Register:
          op.exec = index_exec<Src::Register>(n);
          break;
        case Src::Immediate:
          op.exec = index_exec<Src::Immediate>(n);
          break;
      }
      return true;
    }
    return false;
  }
  for (const StackName& n : StackNames) {
    if (n.name != name || c[0] != Reg) continue;
    op.r = static_cast<std::uint8_t>(v[0]);
    op.n = static_cast<std::uint8_t>(n.width == 0 ? v[1] : n.width);
    if (n.pushes) {
      op.exec = n.system ? push<true> : push<false>;
    } else {
      op.exec = n.system ? pop<true> : pop<false>;
    }
    return true;
  }
  // BUP, BDN; BUPS n, BDNS n; SUP n, SDN n, SUP $r, SDN $r
  if (name == "BUP" || name == "BDN") {
    op.exec = name == "BUP" ? block<true, false, true> : block<false, false, true>;
    return true;
  }
  if (name == "BUPS" || name == "BDNS" || name == "SUP" || name == "SDN") {
    op.q = 0xFF;  // the value is the immediate
    if (c[0] == Reg) {
      op.q = static_cast<std::uint8_t>(v[0]);
    } else {
      op.value = v[0];
    }
    if (name == "BUPS") op.exec = block<true, true, true>;
    if (name == "BDNS") op.exec = block<false, true, true>;
    if (name == "SUP") op.exec = block<true, true, false>;
    if (name == "SDN") op.exec = block<false, true, false>;
    return true;
  }
  return false;
}

}  // namespace hdas::sim
