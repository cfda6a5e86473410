// Jumps, calls and returns; the special registers and the flags; the control
// instructions and the hardware the simulator has none of.

#include "simulator/control_ops.h"

#include "simulator/ops_common.h"
#include "simulator/registers.h"
#include "simulator/semantics.h"

namespace hdas::sim {
namespace {

using namespace operand_class;

// --- conditions, in the order of the row's condition codes below

enum class Condition : std::uint8_t { Z, NC, LZ, UZ, NZ, C, LNZ, Always };

struct NamedCondition {
  std::uint16_t code;
  Condition condition;
};
// The class codes of the branch rows' first operand (ConditionTable).
constexpr NamedCondition Conditions[] = {
    {0x1500, Condition::Z},   {0x1A00, Condition::NC}, {0x1600, Condition::LZ},
    {0x1700, Condition::UZ},  {0x1800, Condition::NZ}, {0x1900, Condition::C},
    {0x1B00, Condition::LNZ},
};

template <Condition K>
bool holds(const Flags& f) {
  switch (K) {
    case Condition::Z:
      return f.z;
    case Condition::NC:
      return !f.c;
    case Condition::LZ:
      return f.lz;
    case Condition::UZ:
      return f.uz;
    case Condition::NZ:
      return !f.z;
    case Condition::C:
      return f.c;
    case Condition::LNZ:
      return !f.lz;
    case Condition::Always:
      return true;
  }
  return true;
}

// The return address a call pushes is its last byte; a return adds 1.
void push_word(Machine& m, std::uint16_t v) {
  m.push(m.state.ss, static_cast<std::uint8_t>(v >> 8));
  m.push(m.state.ss, static_cast<std::uint8_t>(v));
}
std::uint16_t pop_word(Machine& m) {
  const std::uint8_t low = m.pop(m.state.ss);
  return static_cast<std::uint16_t>(low | m.pop(m.state.ss) << 8);
}

template <Condition K>
std::uint32_t jump(Machine& m, const Op& op) {  // JP cc,addr and JR cc,label
  return holds<K>(m.state.flags) ? op.value : op.next;
}

template <Condition K>
std::uint32_t call(Machine& m, const Op& op) {
  if (holds<K>(m.state.flags)) {
    push_word(m, static_cast<std::uint16_t>(op.next - 1));
    return op.value;
  }
  return op.next;
}

template <Condition K>
std::uint32_t return_from(Machine& m, const Op& op) {
  return holds<K>(m.state.flags) ? static_cast<std::uint16_t>(pop_word(m) + 1) : op.next;
}

template <Exec F0, Exec F1, Exec F2, Exec F3, Exec F4, Exec F5, Exec F6, Exec F7>
constexpr std::array<Exec, 8> Table = {F0, F1, F2, F3, F4, F5, F6, F7};

constexpr std::array<Exec, 8> Jumps =
    Table<jump<Condition::Z>, jump<Condition::NC>, jump<Condition::LZ>, jump<Condition::UZ>,
          jump<Condition::NZ>, jump<Condition::C>, jump<Condition::LNZ>, jump<Condition::Always>>;
constexpr std::array<Exec, 8> Calls =
    Table<call<Condition::Z>, call<Condition::NC>, call<Condition::LZ>, call<Condition::UZ>,
          call<Condition::NZ>, call<Condition::C>, call<Condition::LNZ>, call<Condition::Always>>;
constexpr std::array<Exec, 8> Returns =
    Table<return_from<Condition::Z>, return_from<Condition::NC>, return_from<Condition::LZ>,
          return_from<Condition::UZ>, return_from<Condition::NZ>, return_from<Condition::C>,
          return_from<Condition::LNZ>, return_from<Condition::Always>>;

std::uint32_t jump_register(Machine& m, const Op& op) {  // JP $r
  return pair(m, op.r);
}
std::uint32_t jump_indirect(Machine& m, const Op& op) {  // JP ($r)
  const std::uint16_t x = pair(m, op.r);
  return static_cast<std::uint16_t>(m.read(x) | m.read(static_cast<std::uint16_t>(x + 1)) << 8);
}

// CANI: the highest pending interrupt request (IB bit 4 down to 0) is cancelled.
void cancel_interrupt(State& s) {
  for (int bit = 4; bit >= 0; --bit) {
    if ((s.ib & (1u << bit)) != 0) {
      s.ib = static_cast<std::uint8_t>(s.ib & ~(1u << bit));
      return;
    }
  }
}

std::uint32_t return_from_interrupt(Machine& m, const Op&) {  // RTNI: no + 1
  const std::uint16_t target = pop_word(m);
  cancel_interrupt(m.state);
  return target;
}

std::uint32_t trap(Machine& m, const Op& op) {  // TRP: into the ROM's trap vector
  push_word(m, static_cast<std::uint16_t>(op.next - 1));
  return 0x0022;
}

// NOP, FST, SLW; output to the display, which is not here.
std::uint32_t nothing(Machine&, const Op& op) {
  return op.next;
}
std::uint32_t clear_timer(Machine& m, const Op& op) {
  m.state.tm = 0;
  return op.next;
}
std::uint32_t cancel(Machine& m, const Op& op) {
  cancel_interrupt(m.state);
  return op.next;
}

// --- special registers. op.aux: the register's RegisterKind (PSR, GSR: 0 to 2 for SX to SZ).

// The registers in the order of their class codes, from 0600h (PE) by 0100h.
constexpr RegisterKind ByClassCode[] = {
    RegisterKind::PE, RegisterKind::PD, RegisterKind::IB, RegisterKind::UA,
    RegisterKind::IA, RegisterKind::IE, RegisterKind::TM, RegisterKind::KY,
    RegisterKind::US, RegisterKind::SS, RegisterKind::IX, RegisterKind::IY,
    RegisterKind::IZ, RegisterKind::SX, RegisterKind::SY, RegisterKind::SZ,
};
constexpr std::uint16_t FirstSpecialCode = 0x0600;

// What PST and GST reach: the 8-bit registers.
bool status_kind(RegisterKind k) { return k >= RegisterKind::PE && k <= RegisterKind::TM; }

// PST: IB keeps its pending requests (bits 4-0); IE drops those of the sources it disables.
template <Src S>
std::uint32_t put_status(Machine& m, const Op& op) {
  State& s = m.state;
  const std::uint8_t v = byte_operand<S>(m, op);
  const auto k = static_cast<RegisterKind>(op.aux);
  if (k == RegisterKind::IB) {
    s.ib = static_cast<std::uint8_t>((s.ib & 0x1F) | (v & 0xE0));
  } else {
    *byte_register(s, k) = v;
    if (k == RegisterKind::IE)
      s.ib = static_cast<std::uint8_t>((s.ib & 0xE0) | (s.ib & (v >> 3) & 0x1F));
  }
  return op.next;
}

std::uint32_t get_status(Machine& m, const Op& op) {
  m.state.r[op.r] = *byte_register(m.state, static_cast<RegisterKind>(op.aux));
  return op.next;
}

template <Src S>
std::uint32_t put_word_register(Machine& m, const Op& op) {  // PRE
  *word_register(m.state, static_cast<RegisterKind>(op.aux)) =
      S == Src::Immediate ? op.value : pair(m, op.r);
  return op.next;
}

std::uint32_t get_word_register(Machine& m, const Op& op) {  // GRE
  set_pair(m, op.r, *word_register(m.state, static_cast<RegisterKind>(op.aux)));
  return op.next;
}

template <Src S>
std::uint32_t put_specific(Machine& m, const Op& op) {  // PSR
  m.state.s[op.aux] = S == Src::Immediate ? op.value & 31 : m.state.r[op.r] & 31;
  return op.next;
}

std::uint32_t get_specific(Machine& m, const Op& op) {  // GSR
  m.state.r[op.r] = m.state.s[op.aux];
  return op.next;
}

// The flag byte: Z C LZ UZ SW APO 0 0 from bit 7 down.
std::uint8_t flag_byte(const Flags& f) {
  const bool inverted = choice::FlagByteZeroBitsInverted;
  return static_cast<std::uint8_t>((f.z != inverted ? 0x80 : 0) | (f.c ? 0x40 : 0) |
                                   (f.lz != inverted ? 0x20 : 0) | (f.uz != inverted ? 0x10 : 0) |
                                   (f.sw ? 0x08 : 0) | (f.apo ? 0x04 : 0));
}

template <Src S>
std::uint32_t put_flags(Machine& m, const Op& op) {  // PFL: bits 7-4; SW and APO stay
  const std::uint8_t v = byte_operand<S>(m, op);
  const bool inverted = choice::FlagByteZeroBitsInverted;
  Flags& f = m.state.flags;
  f.z = ((v & 0x80) != 0) != inverted;
  f.c = (v & 0x40) != 0;
  f.lz = ((v & 0x20) != 0) != inverted;
  f.uz = ((v & 0x10) != 0) != inverted;
  return op.next;
}

template <unsigned Bytes>
std::uint32_t get_flags(Machine& m, const Op& op) {  // GFL, GFLW
  for (unsigned k = 0; k < Bytes; ++k) reg(m, op.r + k) = flag_byte(m.state.flags);
  return op.next;
}

struct Refused {
  std::string_view name;
  Refusal why;
};
constexpr Refused RefusedNames[] = {
    {"LDL", Refusal::DisplayRead},    {"LDLW", Refusal::DisplayRead},
    {"LDLM", Refusal::DisplayRead},   {"GPO", Refusal::PortRead},
    {"GPOW", Refusal::PortRead},      {"OFF", Refusal::PowerOff},
    {"LDC", Refusal::NoKnownEffect},  {"LDCW", Refusal::NoKnownEffect},
    {"LDCM", Refusal::NoKnownEffect}, {"PPOW", Refusal::NoKnownEffect},
    {"PPOM", Refusal::NoKnownEffect}, {"PSRW", Refusal::NoKnownEffect},
    {"GSRW", Refusal::NoKnownEffect}, {"PSRM", Refusal::NoKnownEffect},
};

// Output to the display and its control port: the bytes go nowhere.
constexpr std::string_view OutputNames[] = {"STL", "STLW", "STLM", "PPO"};

std::size_t condition_of(std::uint16_t cls) {
  for (const NamedCondition& c : Conditions) {
    if (c.code == cls) return static_cast<std::size_t>(c.condition);
  }
  return static_cast<std::size_t>(Condition::Always);
}

}  // namespace

bool hardware_output(std::string_view name) {
  return name_index(OutputNames, name) >= 0;
}

bool translate_control(const Instruction& in, std::string_view name, Op& op) {
  const std::array<std::uint16_t, 4> c = row_operands(in.row);
  const auto& v = in.values;
  for (const Refused& r : RefusedNames) {
    if (r.name == name) {
      op = refusal_op(r.why, in.address);
      return true;
    }
  }
  if (hardware_output(name)) {
    op.exec = nothing;
    return true;
  }
  // Jumps, calls and returns: the condition first, where there is one.
  const bool branch = name == "JP" || name == "JR" || name == "CAL" || name == "RTN";
  if (branch && c[0] != Reg && c[0] != Ind) {
    const std::size_t k = condition_of(c[0]);
    const std::size_t target = k == static_cast<std::size_t>(Condition::Always) ? 0 : 1;
    op.value = v[target];
    if (name == "RTN") op.exec = Returns[k];
    if (name == "CAL") op.exec = Calls[k];
    if (name == "JP" || name == "JR") op.exec = Jumps[k];
    return true;
  }
  if (name == "JP") {
    op.r = static_cast<std::uint8_t>(v[0]);
    op.exec = c[0] == Reg ? jump_register : jump_indirect;
    return true;
  }
  if (name == "RTNI" || name == "TRP" || name == "NOP" || name == "FST" || name == "SLW" ||
      name == "CLT" || name == "CANI") {
    if (name == "RTNI") op.exec = return_from_interrupt;
    if (name == "TRP") op.exec = trap;
    if (name == "NOP" || name == "FST" || name == "SLW") op.exec = nothing;
    if (name == "CLT") op.exec = clear_timer;
    if (name == "CANI") op.exec = cancel;
    return true;
  }
  if (name == "PFL") {
    op.exec = c[0] == Reg ? put_flags<Src::Register> : put_flags<Src::Immediate>;
    op.r = op.q = static_cast<std::uint8_t>(v[0]);
    op.value = v[0];
    return true;
  }
  if (name == "GFL" || name == "GFLW") {
    op.r = static_cast<std::uint8_t>(v[0]);
    op.exec = name == "GFL" ? get_flags<1> : get_flags<2>;
    return true;
  }
  // PST, GST, PRE, GRE, PSR, GSR: a special register, then a register or an immediate.
  if (c[0] < FirstSpecialCode || c[0] >= 0x1600) return false;
  const RegisterKind k = ByClassCode[(c[0] - FirstSpecialCode) >> 8];
  const bool immediate = c[1] != Reg;
  op.r = op.q = static_cast<std::uint8_t>(v[1]);
  op.value = v[1];
  if (name == "PST" || name == "GST") {
    if (!status_kind(k)) return false;
    op.aux = static_cast<std::uint8_t>(k);
    if (name == "GST") {
      op.exec = get_status;
    } else {
      op.exec = immediate ? put_status<Src::Immediate> : put_status<Src::Register>;
    }
    return true;
  }
  if (name == "PRE" || name == "GRE") {
    op.aux = static_cast<std::uint8_t>(k);
    if (name == "GRE" && k == RegisterKind::KY) {
      op = refusal_op(Refusal::KeyboardRead, in.address);
    } else if (name == "GRE") {
      op.exec = get_word_register;
    } else {
      op.exec = immediate ? put_word_register<Src::Immediate> : put_word_register<Src::Register>;
    }
    return true;
  }
  if (name == "PSR" || name == "GSR") {
    op.aux =
        static_cast<std::uint8_t>(static_cast<unsigned>(k) - static_cast<unsigned>(RegisterKind::SX));
    if (name == "GSR") {
      op.exec = get_specific;
    } else {
      op.exec = immediate ? put_specific<Src::Immediate> : put_specific<Src::Register>;
    }
    return true;
  }
  return false;
}

}  // namespace hdas::sim
