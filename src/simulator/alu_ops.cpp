// Arithmetic, logic, shifts and rotates on registers and on memory through an index.

#include "simulator/alu_ops.h"

#include "simulator/ops_common.h"

namespace hdas::sim {
namespace {

using namespace operand_class;

// Ties a mnemonic to its operation. The operand size is left to the table an entry sits in, so AD,
// ADW and a memory operand all share Alu::Add.
struct NamedAlu {
  std::string_view name;
  Alu alu;
};

constexpr NamedAlu ByteNames[] = {
    {"ADC", Alu::AddCheck},  {"SBC", Alu::SubCheck}, {"LD", Alu::Load},      {"ANC", Alu::AndCheck},
    {"NAC", Alu::NandCheck}, {"ORC", Alu::OrCheck},  {"XRC", Alu::XorCheck}, {"AD", Alu::Add},
    {"SB", Alu::Sub},        {"ADB", Alu::BcdAdd},   {"SBB", Alu::BcdSub},   {"AN", Alu::And},
    {"NA", Alu::Nand},       {"OR", Alu::Or},        {"XR", Alu::Xor},
};
constexpr NamedAlu WordNames[] = {
    {"ADCW", Alu::AddCheck}, {"SBCW", Alu::SubCheck},  {"LDW", Alu::Load},
    {"ANCW", Alu::AndCheck}, {"NACW", Alu::NandCheck}, {"ORCW", Alu::OrCheck},
    {"XRCW", Alu::XorCheck}, {"ADW", Alu::Add},        {"SBW", Alu::Sub},
    {"ADBW", Alu::BcdAdd},   {"SBBW", Alu::BcdSub},    {"ANW", Alu::And},
    {"NAW", Alu::Nand},      {"ORW", Alu::Or},         {"XRW", Alu::Xor},
};
// There is no binary add or subtract here: the multi-byte arithmetic is BCD only, which is why
// MultiAlu chains a carry only on its BCD path.
constexpr NamedAlu MultiNames[] = {
    {"ADBCM", Alu::BcdAddCheck}, {"SBBCM", Alu::BcdSubCheck}, {"LDM", Alu::Load},
    {"ANCM", Alu::AndCheck},     {"NACM", Alu::NandCheck},    {"ORCM", Alu::OrCheck},
    {"XRCM", Alu::XorCheck},     {"ADBM", Alu::BcdAdd},       {"SBBM", Alu::BcdSub},
    {"ANM", Alu::And},           {"NAM", Alu::Nand},          {"ORM", Alu::Or},
    {"XRM", Alu::Xor},
};

// Exact match on the whole mnemonic, so AD does not catch ADB or ADBW. The result points into the
// constant table and is null when the name is not in it.
template <std::size_t N>
const NamedAlu* find(const NamedAlu (&names)[N], std::string_view name) {
  for (const NamedAlu& n : names) {
    if (n.name == name) return &n;
  }
  return nullptr;
}

// Register source classes are the codes 0080h to 00FFh. A class with a nonzero high byte, such as
// a branch condition, is rejected even if bit 7 is set.
bool register_class(std::uint16_t cls) {
  return (cls >> 8) == 0 && (cls & 0x80) != 0;
}

// --- byte, word and multi-byte operations on registers

template <Src S, Alu A>
struct ByteAlu {
  static std::uint32_t exec(Machine& m, const Op& op) {
    const std::uint8_t b = byte_operand<S>(m, op);
    std::uint8_t& a = m.state.r[op.r];
    // A load leaves all the flags as they were; every other operation sets them.
    if constexpr (A == Alu::Load) {
      a = b;
    } else {
      const ByteResult result = alu8(A, a, b);
      set_zero_flags(m.state.flags, result.value);
      m.state.flags.c = result.carry;
      // The check forms compute the same result and flags but leave the register alone.
      if constexpr (writes(A)) a = result.value;
    }
    return op.next;
  }
};

// Two bytes, the low one first; the carry of an add or subtract (binary or BCD) goes
// into the high byte.
struct WordResult {
  std::uint16_t value;
  bool carry;
  bool byte_carry;  // a carry out of either byte
};

// Computes value and carries without touching registers or flags, so the register and memory forms
// can share it and decide for themselves whether to store the result.
constexpr WordResult word_operation(Alu a, std::uint16_t x, std::uint16_t y) {
  const auto x0 = static_cast<std::uint8_t>(x), x1 = static_cast<std::uint8_t>(x >> 8);
  const auto y0 = static_cast<std::uint8_t>(y), y1 = static_cast<std::uint8_t>(y >> 8);
  if (is_bcd(a)) {
    const ByteResult low = alu8(a, x0, y0);
    // The decimal carry of the low byte enters the high one: BCD 0099 + 0001 gives 00 with a
    // carry, then 00 + 00 + 1, so 0100.
    const ByteResult high = bcd_chain(is_subtract(a), x1, y1, low.carry);
    return {static_cast<std::uint16_t>(low.value | high.value << 8), high.carry,
            low.carry || high.carry};
  }
  if (is_logic(a)) {
    const ByteResult low = alu8(a, x0, y0);
    const ByteResult high = alu8(a, x1, y1);
    // A logic operation has no carry between bytes, so byte_carry is false; C is what alu8 reports
    // for the high byte.
    return {static_cast<std::uint16_t>(low.value | high.value << 8), high.carry, false};
  }
  const bool subtract = is_subtract(a);
  // A negative difference wraps, and the cut to 16 bits below leaves the right word: 0000h - 0001h
  // gives FFFFh, with the borrow found by x < y.
  const unsigned result = subtract ? x - y : x + y;
  // Needed only for byte_carry, since the 16-bit sum already holds the inner carry: 00FFh + 0001h
  // gives 0100h with low_carry true and carry false.
  const bool low_carry = subtract ? x0 < y0 : x0 + y0 > 0xFF;
  const bool carry = subtract ? x < y : result > 0xFFFF;
  return {static_cast<std::uint16_t>(result), carry, low_carry || carry};
}

void set_word_flags(Flags& f, Alu a, const WordResult& w) {
  bool zero = w.value == 0;
  if (choice::WordZeroCountsCarries && is_bcd(a)) zero = zero && !w.byte_carry;
  // The false stands for an upward operation, the same argument that shift_word fills with
  // downward(K); it selects the byte that gives LZ and UZ.
  set_zero_flags(f, zero, word_nibble_byte(w.value, false));
  f.c = w.carry;
}

template <Src S, Alu A>
struct WordAlu {
  static std::uint32_t exec(Machine& m, const Op& op) {
    const unsigned q = reg_number<S>(m, op);
    if constexpr (A == Alu::Load) {
      // Low byte first: with overlapping pairs the second copy reads the new register.
      reg(m, op.r) = reg(m, q);
      // With r = 3 and q = 2, R3 takes R2 and then R4 takes the new R3, so both end up holding the
      // old R2.
      reg(m, op.r + 1u) = reg(m, q + 1);
    } else {
      // Unlike the load, both pairs are read in full before anything is written, so overlapping
      // pairs do not affect the result.
      const WordResult w = word_operation(A, pair(m, op.r), pair(m, q));
      set_word_flags(m.state.flags, A, w);
      if constexpr (writes(A)) set_pair(m, op.r, w.value);
    }
    return op.next;
  }
};

// n bytes upward from R[r] and R[q]; the immediate form (ADBM/SBBM $r,imm5,n) takes the
// immediate for the first byte and the carry alone for the others.
template <Src S, Alu A>
struct MultiAlu {
  // Registers are read and written one byte at a time, so overlapping ranges feed new values
  // forward: LDM with r = 1, q = 0, n = 3 copies R0 into R1, R2 and R3.
  static std::uint32_t exec(Machine& m, const Op& op) {
    const unsigned q = S == Src::Immediate ? 0 : reg_number<S>(m, op);
    bool carry = false;
    bool zero = true;
    std::uint8_t last = 0;
    for (unsigned i = 0; i < op.n; ++i) {
      std::uint8_t& a = reg(m, op.r + i);
      std::uint8_t b = 0;
      if constexpr (S == Src::Immediate) {
        // Adding 1 to 99h, 99h, 12h (low byte first) gives 00h, 00h, 13h: after the first byte
        // only the carry is added.
        b = i == 0 ? static_cast<std::uint8_t>(op.value) : 0;
      } else {
        b = reg(m, q + i);
      }
      if constexpr (A == Alu::Load) {
        a = b;
        continue;
      }
      ByteResult result{};
      if constexpr (is_bcd(A)) {
        result = bcd_chain(is_subtract(A), a, b, carry);
      } else {
        result = alu8(A, a, b);
      }
      carry = result.carry;
      // Z needs every byte to be 0, while LZ and UZ come from the last, most significant byte
      // alone.
      zero = zero && result.value == 0;
      last = result.value;
      if constexpr (writes(A)) a = result.value;
    }
    if constexpr (A != Alu::Load) {
      set_zero_flags(m.state.flags, zero, last);
      m.state.flags.c = carry;
    }
    return op.next;
  }
};

// --- memory through an index: M[IX±d] (or the word there) with a register (pair)

template <Src D, Alu A>
struct MemoryByte {
  static std::uint32_t exec(Machine& m, const Op& op) {
    const std::uint16_t address = index_address<D>(m, op);
    // Memory is the left operand, so a subtract gives memory minus register, and the result goes
    // back to memory.
    const ByteResult result = alu8(A, m.read(address), m.state.r[op.r]);
    set_zero_flags(m.state.flags, result.value);
    m.state.flags.c = result.carry;
    if constexpr (writes(A)) m.write(address, result.value);
    return op.next;
  }
};

template <Src D, Alu A>
struct MemoryWord {
  static std::uint32_t exec(Machine& m, const Op& op) {
    const std::uint16_t address = index_address<D>(m, op);
    // The cast wraps the address within 16 bits: a word at FFFFh has its high byte at 0000h.
    const auto high_address = static_cast<std::uint16_t>(address + 1);
    const auto x = static_cast<std::uint16_t>(m.read(address) | m.read(high_address) << 8);
    const WordResult w = word_operation(A, x, pair(m, op.r));
    bool zero = w.value == 0;
    // Here the choice covers the binary operations as well as BCD, which is why set_word_flags is
    // not used. Logic operations are unaffected, as their byte_carry is false.
    if (choice::WordZeroCountsCarries) zero = zero && !w.byte_carry;
    set_zero_flags(m.state.flags, zero, word_nibble_byte(w.value, false));
    m.state.flags.c = w.carry;
    if constexpr (writes(A)) {
      m.write(address, static_cast<std::uint8_t>(w.value));
      m.write(high_address, static_cast<std::uint8_t>(w.value >> 8));
    }
    return op.next;
  }
};

// --- shifts, rotates, digit and byte moves, complements

enum class Shift : std::uint8_t {
  RotateDown,  // ROD: right through C
  RotateUp,    // ROU
  BitDown,     // BID
  BitUp,       // BIU
  DigitDown,   // DID
  DigitUp,     // DIU
  ByteDown,    // BYD
  ByteUp,      // BYU
  Complement,  // CMP: two's complement
  Invert,      // INV
};
// Must stay in the order of Shift and of the three tables of functions below, because
// translate_shift uses one index for all of them.
constexpr std::string_view ShiftNames[] = {"ROD", "ROU", "BID", "BIU", "DID",
                                           "DIU", "BYD", "BYU", "CMP", "INV"};

constexpr bool downward(Shift s) {
  return s == Shift::RotateDown || s == Shift::BitDown || s == Shift::DigitDown ||
         s == Shift::ByteDown;
}

template <Shift K>
std::uint32_t shift_byte(Machine& m, const Op& op) {
  Flags& f = m.state.flags;
  std::uint8_t& x = m.state.r[op.r];
  // The old value is kept because C is taken from the bit shifted out, after x has been
  // overwritten. The rotates also read the old C before replacing it: 01h with C set becomes 80h
  // with C set.
  const std::uint8_t old = x;
  switch (K) {
    case Shift::RotateDown:
      x = static_cast<std::uint8_t>(old >> 1 | (f.c ? 0x80 : 0));
      f.c = (old & 1) != 0;
      break;
    case Shift::RotateUp:
      x = static_cast<std::uint8_t>(old << 1 | (f.c ? 1 : 0));
      f.c = (old & 0x80) != 0;
      break;
    case Shift::BitDown:
      x = static_cast<std::uint8_t>(old >> 1);
      f.c = (old & 1) != 0;
      break;
    case Shift::BitUp:
      x = static_cast<std::uint8_t>(old << 1);
      f.c = (old & 0x80) != 0;
      break;
    case Shift::DigitDown:
      x = static_cast<std::uint8_t>(old >> 4);
      f.c = false;
      // The digit shifted out is lost and does not reach C: 5Ah becomes 05h with C clear.
      break;
    case Shift::DigitUp:
      x = static_cast<std::uint8_t>(old << 4);
      f.c = false;
      break;
    case Shift::ByteDown:
    case Shift::ByteUp:
      x = 0;
      f.c = false;
      break;
    case Shift::Complement:
      x = static_cast<std::uint8_t>(-old);
      // C is the borrow of 0 - old: 01h becomes FFh with C set, and only 00h leaves it clear.
      f.c = x != 0;
      break;
    case Shift::Invert:
      x = static_cast<std::uint8_t>(~old);
      f.c = true;
      break;
  }
  set_zero_flags(f, x);
  return op.next;
}

// The word forms: the downward ones take r as the high byte of the pair (r-1, r), the
// upward ones as the low byte of (r, r+1).
template <Shift K>
std::uint32_t shift_word(Machine& m, const Op& op) {
  Flags& f = m.state.flags;
  // Adding 31 is subtracting 1 modulo 32 without going negative: for r = 0 the low byte is R31.
  const unsigned low = downward(K) ? op.r + 31u : op.r;
  const std::uint16_t w = pair(m, low);
  std::uint16_t result = 0;
  if constexpr (K == Shift::ByteDown || K == Shift::ByteUp) {
    // The byte moved gives the flags.
    const std::uint8_t moved = m.state.r[op.r];
    // The neighbour's old byte is overwritten and r becomes 0. The value had to be copied first,
    // since r is cleared before the flags are set.
    reg(m, K == Shift::ByteDown ? op.r + 31u : op.r + 1u) = moved;
    m.state.r[op.r] = 0;
    set_zero_flags(f, moved);
    f.c = false;
    return op.next;
  }
  switch (K) {
    case Shift::RotateDown:
      result = static_cast<std::uint16_t>(w >> 1 | (f.c ? 0x8000 : 0));
      f.c = (w & 1) != 0;
      break;
    case Shift::RotateUp:
      result = static_cast<std::uint16_t>(w << 1 | (f.c ? 1 : 0));
      f.c = (w & 0x8000) != 0;
      break;
    case Shift::BitDown:
      result = static_cast<std::uint16_t>(w >> 1);
      f.c = (w & 1) != 0;
      break;
    case Shift::BitUp:
      result = static_cast<std::uint16_t>(w << 1);
      f.c = (w & 0x8000) != 0;
      break;
    case Shift::DigitDown:
      result = static_cast<std::uint16_t>(w >> 4);
      f.c = false;
      break;
    case Shift::DigitUp:
      result = static_cast<std::uint16_t>(w << 4);
      f.c = false;
      break;
    case Shift::Complement:
      result = static_cast<std::uint16_t>(-w);
      f.c = result != 0;
      break;
    case Shift::Invert:
      result = static_cast<std::uint16_t>(~w);
      f.c = true;
      break;
    // Only the byte moves get here, and they have already returned above.
    default:
      break;
  }
  set_pair(m, low, result);
  // Z covers the whole word, but LZ and UZ come from one byte, chosen by the direction of the
  // shift.
  set_zero_flags(f, result == 0, word_nibble_byte(result, downward(K)));
  return op.next;
}

// The multi-byte forms: DIDM and BYDM take r as the most significant byte and work
// downward, the others take it as the least significant and work upward.
template <Shift K>
std::uint32_t shift_multi(Machine& m, const Op& op) {
  Flags& f = m.state.flags;
  const bool down = downward(K);
  std::uint8_t carried = 0;  // the digit or byte passed to the next register
  bool zero = true;
  bool plus_one = true;  // CMPM: the +1 of the two's complement, until a byte is not 0
  bool any = false;
  std::uint8_t last = 0;
  for (unsigned i = 0; i < op.n; ++i) {
    // The 32 keeps the downward index from going below 0: r = 1 and i = 2 give 31.
    std::uint8_t& x = reg(m, down ? op.r - i + 32u : op.r + i);
    const std::uint8_t old = x;
    switch (K) {
      case Shift::DigitDown:
        x = static_cast<std::uint8_t>(old >> 4 | carried << 4);
        carried = old & 0x0F;
        break;
      case Shift::DigitUp:
        // Each register takes the digit the previous one gave up: 34h, 12h from r upward become
        // 40h, 23h, and the final digit 1 is dropped. The first register takes 0.
        x = static_cast<std::uint8_t>(old << 4 | carried);
        carried = old >> 4;
        break;
      case Shift::ByteDown:
      case Shift::ByteUp:
        // The whole block moves by one register: the first becomes 0 and the old content of the
        // last is lost.
        x = carried;
        carried = old;
        break;
      case Shift::Complement:
        x = static_cast<std::uint8_t>(~old + (plus_one ? 1 : 0));
        // The +1 carries onward only out of a byte that was 0, which is the case where x is 0
        // again: 00h, 01h, 00h become 00h, FFh, FFh.
        if (x != 0) plus_one = false;
        break;
      case Shift::Invert:
        x = static_cast<std::uint8_t>(~old);
        break;
      default:
        break;
    }
    zero = zero && x == 0;
    any = any || x != 0;
    last = x;
  }
  // DIUM on 04h, 00h writes 40h, 00h and sets Z, although the first byte is not 0.
  if ((K == Shift::DigitDown || K == Shift::DigitUp) && choice::DigitShiftZeroFromLastByte) {
    zero = last == 0;
  }
  set_zero_flags(f, zero, last);
  // INVM sets C, CMPM sets it when the result is not 0, as a borrow from 0 would, and the digit
  // and byte moves clear it.
  f.c = K == Shift::Invert ? true : K == Shift::Complement ? any : false;
  return op.next;
}

constexpr Exec ByteShifts[] = {
    shift_byte<Shift::RotateDown>, shift_byte<Shift::RotateUp>,  shift_byte<Shift::BitDown>,
    shift_byte<Shift::BitUp>,      shift_byte<Shift::DigitDown>, shift_byte<Shift::DigitUp>,
    shift_byte<Shift::ByteDown>,   shift_byte<Shift::ByteUp>,    shift_byte<Shift::Complement>,
    shift_byte<Shift::Invert>,
};
constexpr Exec WordShifts[] = {
    shift_word<Shift::RotateDown>, shift_word<Shift::RotateUp>,  shift_word<Shift::BitDown>,
    shift_word<Shift::BitUp>,      shift_word<Shift::DigitDown>, shift_word<Shift::DigitUp>,
    shift_word<Shift::ByteDown>,   shift_word<Shift::ByteUp>,    shift_word<Shift::Complement>,
    shift_word<Shift::Invert>,
};
// Rotates and single-bit shifts have no multi-byte form; their null entries make translate_shift
// report no match.
constexpr Exec MultiShifts[] = {
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    shift_multi<Shift::DigitDown>,
    shift_multi<Shift::DigitUp>,
    shift_multi<Shift::ByteDown>,
    shift_multi<Shift::ByteUp>,
    shift_multi<Shift::Complement>,
    shift_multi<Shift::Invert>,
};

// Fills op and returns true for a shift mnemonic. On false, op may already hold r and n, which
// translate_alu then sets again for its own forms.
bool translate_shift(const Instruction& in, std::string_view name, Op& op) {
  const std::array<std::uint16_t, 4> classes = row_operands(in.row);
  if (classes[0] != Reg) return false;
  // The count operand of the row decides the multi-byte form, and the name must then end in M.
  // Without a count, a final W marks the word form.
  const bool multi = classes[1] == Count;
  std::string_view base = name;
  if (multi || name.ends_with('W')) {
    if (!name.ends_with(multi ? 'M' : 'W')) return false;
    base.remove_suffix(1);
  }
  const int k = name_index(ShiftNames, base);
  // This also turns away arithmetic names: ADW loses its W, and AD is not a shift.
  if (k < 0) return false;
  op.r = static_cast<std::uint8_t>(in.values[0]);
  if (multi) {
    op.n = static_cast<std::uint8_t>(in.values[1]);
    op.exec = MultiShifts[k];
  } else {
    // Equal lengths mean that no suffix was removed, so this is the byte form.
    op.exec = base.size() == name.size() ? ByteShifts[k] : WordShifts[k];
  }
  return op.exec != nullptr;
}

}  // namespace

bool translate_alu(const Instruction& in, std::string_view name, Op& op) {
  const std::array<std::uint16_t, 4> c = row_operands(in.row);
  // Shifts go first because their rows also start with a register; their names do not occur in the
  // ALU tables.
  if (translate_shift(in, name, op)) return true;
  if (index_operand(c[0], op)) {
    // ADC (IX+$q),$r ...: the memory operand first.
    const NamedAlu* byte = find(ByteNames, name);
    const NamedAlu* word = find(WordNames, name);
    const Src d = second_operand(c[0], in.values[0], op);
    op.r = static_cast<std::uint8_t>(in.values[1]);
    if (byte != nullptr) op.exec = alu_exec<MemoryByte>(d, byte->alu);
    if (word != nullptr) op.exec = alu_exec<MemoryWord>(d, word->alu);
    // When neither table has the name, exec is still what the caller passed in, so op must arrive
    // with a null exec for this to report failure.
    return op.exec != nullptr;
  }
  if (c[0] != Reg) return false;
  op.r = static_cast<std::uint8_t>(in.values[0]);
  // A count as third operand means a multi-byte form, so an unknown name ends the search here
  // rather than trying the byte and word tables.
  if (c[2] == Count && (register_class(c[1]) || c[1] == Imm5)) {
    const NamedAlu* multi = find(MultiNames, name);
    if (multi == nullptr) return false;
    const Src s = second_operand(c[1], in.values[1], op);
    op.n = static_cast<std::uint8_t>(in.values[2]);
    op.exec = alu_exec<MultiAlu>(s, multi->alu);
    return true;
  }
  if (register_class(c[1]) || c[1] == Imm8) {
    const NamedAlu* byte = find(ByteNames, name);
    if (byte != nullptr) {
      op.exec = alu_exec<ByteAlu>(second_operand(c[1], in.values[1], op), byte->alu);
      return true;
    }
  }
  // Word operations take only a register source here; a name with an 8-bit immediate that is not
  // in ByteNames falls through to false.
  if (register_class(c[1])) {
    const NamedAlu* word = find(WordNames, name);
    if (word != nullptr) {
      op.exec = alu_exec<WordAlu>(second_operand(c[1], in.values[1], op), word->alu);
      return true;
    }
  }
  return false;
}

}  // namespace hdas::sim
