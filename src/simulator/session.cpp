/*
 * Sets up a machine for one routine, runs it, compares the result with what the plan expects and
 * words the outcome. prepare_machine has to come first, since run_prepared only runs the machine
 * it is given; the status and the unmet expectations travel back in an Outcome. Reporter then
 * reads the same machine after the run, so its texts show memory and registers as the run left
 * them. Addresses and register numbers wrap when a list of values runs past the last one.
 */
#include "simulator/session.h"

#include "common/format.h"
#include "simulator/semantics.h"

namespace hdas::sim {
namespace {

constexpr std::uint16_t UserStackBelow = 0x100;
constexpr std::uint16_t FreeBelowImage = 0x200;

// "12h,34h"
std::string values_text(const std::vector<std::uint16_t>& values, int digits) {
  std::string out;
  for (const std::uint16_t v : values) {
    if (!out.empty()) out += ',';
    out += hex_text(v, digits) + "h";
  }
  return out;
}

// The numbers are also indexes into FlagNames, as flag_text uses them, so the two orders have to
// agree. Anything above 4 reads as APO.
bool flag_value(const Flags& f, std::uint8_t flag) {
  switch (flag) {
    case 0:
      return f.z;
    case 1:
      return f.c;
    case 2:
      return f.lz;
    case 3:
      return f.uz;
    case 4:
      return f.sw;
    default:
      return f.apo;
  }
}

std::string flag_text(std::uint8_t flag, bool value) {
  return (value ? "" : "N") + std::string(FlagNames[flag]);
}

void check_registers(const Machine& m, const RegisterValues& e, std::vector<std::string>& unmet) {
  std::vector<std::uint16_t> found;
  RegisterName reg = e.reg;
  for (std::size_t k = 0; k < e.values.size(); ++k) {
    found.push_back(read_register(m.state, reg));
    // Register 31 is followed by 0: three values given from $30 are compared with $30, $31 and $0.
    // prepare_machine steps the same way when it writes them.
    reg.number = static_cast<std::uint8_t>((reg.number + 1) & 31);
  }
  // The lists are compared whole, so one wrong value gives one message that shows the full list on
  // both sides.
  if (found == e.values) return;
  const int digits = register_bits(e.reg.kind) == 16 ? 4 : 2;
  const std::string name = register_text(e.reg);
  unmet.push_back("expected " + name + "=" + values_text(e.values, digits) + ", found " + name +
                  "=" + values_text(found, digits));
}

void check_memory(const Machine& m, const MemoryBytes& e, std::vector<std::string>& unmet) {
  std::vector<std::uint16_t> expected(e.bytes.begin(), e.bytes.end());
  std::vector<std::uint16_t> found;
  for (std::size_t k = 0; k < e.bytes.size(); ++k) {
    // The cast wraps the address, so the byte after FFFFh is the one at 0000h.
    found.push_back(m.read(static_cast<std::uint16_t>(e.address + k)));
  }
  if (found == expected) return;
  const std::string at = hex_text(e.address, 4);
  unmet.push_back("expected " + at + "=" + values_text(expected, 2) + ", found " + at + "=" +
                  values_text(found, 2));
}

}  // namespace

std::uint16_t default_entry(const dis::Program& program) {
  // The execute address wins when the program has a start record as well.
  if (program.has_execute) return program.execute;
  if (program.has_start_record) {
    return program.start_record;
  }
  return program.origin;
}

std::uint16_t default_stack(const Machine& machine, std::uint16_t first_address) {
  bool free_below = true;
  for (std::uint16_t k = 1; k <= FreeBelowImage; ++k) {
    // The subtraction wraps below zero: for an image at 0100h the test covers 00FFh down to 0000h,
    // then FFFFh down to FF00h.
    free_below = free_below && !machine.loaded(static_cast<std::uint16_t>(first_address - k));
  }
  if (free_below) return first_address;
  // The longest run of free bytes (the highest of equals); its end.
  std::uint32_t best_end = first_address;
  std::uint32_t best = 0;
  std::uint32_t run = 0;
  // The loop goes one step past the last address, so that a free run reaching the top of memory is
  // closed and measured like the others. With no free byte at all, best_end stays at
  // first_address.
  for (std::uint32_t a = 0; a <= MemorySize; ++a) {
    if (a < MemorySize && !machine.loaded(static_cast<std::uint16_t>(a))) {
      ++run;
      continue;
    }
    if (run != 0 && run >= best) {
      best = run;
      best_end = a;
    }
    run = 0;
  }
  return static_cast<std::uint16_t>(best_end);
}

std::unique_ptr<Machine> prepare_machine(const dis::Program& program, const RunPlan& plan) {
  auto machine = std::make_unique<Machine>();
  Machine& m = *machine;
  m.load(program.origin, program.bytes);
  // These bytes go in before default_stack looks for room, so the stacks are placed clear of them
  // as well as of the image.
  for (const MemoryBytes& bytes : plan.memory) m.load(bytes.address, bytes.bytes);
  State& s = m.state;
  s.r[30] = 1;
  s.s = {31, 30, 0};
  s.ss = default_stack(m, program.origin);
  s.us = static_cast<std::uint16_t>(s.ss - UserStackBelow);
  // The plan's registers are written after the defaults, so a value given there replaces the
  // default. The return address is pushed later still, through SS as it then stands.
  for (const RegisterValues& r : plan.registers) {
    RegisterName reg = r.reg;
    for (const std::uint16_t v : r.values) {
      write_register(s, reg, v);
      reg.number = static_cast<std::uint8_t>((reg.number + 1) & 31);
    }
  }
  s.pc = plan.call.value_or(default_entry(program));
  // As a CAL would: the address before the marker, high byte first; RTN adds 1.
  const auto marker = static_cast<std::uint16_t>(s.ss - 1);
  // With SS at 7000h the marker is 6FFFh and the pushed address 6FFEh, stored as 6Fh and then FEh.
  // RTN pops 6FFEh, adds 1 and arrives at the marker, which ends the run as returned.
  const auto pushed = static_cast<std::uint16_t>(marker - 1);
  m.push(s.ss, static_cast<std::uint8_t>(pushed >> 8));
  m.push(s.ss, static_cast<std::uint8_t>(pushed));
  m.set_return_marker(marker);
  for (const std::uint16_t a : plan.until) m.add_until(a);
  for (const std::uint16_t a : plan.stubs) m.add_stub(a);
  return machine;
}

// Status 3 is the step limit, 2 an instruction that cannot run and 4 an expectation not met; 0 is
// left for the rest. The first two return before the checks, since a run cut short has no final
// state to compare.
Outcome run_prepared(Machine& machine, const RunPlan& plan, StepObserver* observer) {
  Outcome out;
  out.end = machine.run(plan.max_steps, observer);
  switch (out.end.end) {
    case End::Returned:
    case End::Reached:
      break;
    case End::StepLimit:
      out.status = 3;
      return out;
    case End::CannotRun:
      out.status = 2;
      return out;
  }
  // The checks go on after a failure, so unmet lists every difference and not just the first.
  for (const RegisterValues& e : plan.expected_registers) check_registers(machine, e, out.unmet);
  for (const MemoryBytes& e : plan.expected_memory) check_memory(machine, e, out.unmet);
  for (const FlagExpectation& e : plan.expected_flags) {
    const bool found = flag_value(machine.state.flags, e.flag);
    if (found != e.value) {
      out.unmet.push_back("expected " + flag_text(e.flag, e.value) + ", found " +
                          flag_text(e.flag, found));
    }
  }
  if (!out.unmet.empty()) out.status = 4;
  return out;
}

InstructionWriter& Reporter::writer() {
  // The writer is made on first use and kept, so later calls share it. The Reporter owns it, and
  // the reference must not outlive the Reporter.
  if (!writer_) writer_ = std::make_unique<InstructionWriter>();
  return *writer_;
}

std::string Reporter::end_text(const Machine& machine, const RunEnd& end) {
  const std::string at = hex_text(end.at, 4);
  switch (end.end) {
    case End::Returned:
      return "returned";
    case End::Reached:
      return "reached " + at;
    case End::StepLimit:
      return "step limit";
    case End::CannotRun:
      break;
  }
  // This case is settled before the bytes are read, because there is no loaded instruction to show
  // at that address.
  if (end.refusal == Refusal::NotLoaded) return "execution at " + at + " outside loaded memory";
  std::array<std::uint8_t, 4> bytes{};
  for (std::uint16_t k = 0; k < 4; ++k)
    bytes[k] = machine.read(static_cast<std::uint16_t>(end.at + k));
  const std::optional<Instruction> instruction = decode_instruction(bytes, end.at);
  // translate can also refuse with NoInstruction for bytes that decode, so the refusal is tested
  // along with the decoding. Past this point instruction holds a value and may be dereferenced.
  if (end.refusal == Refusal::NoInstruction || !instruction) {
    return "no instruction at " + at + ": " + hex_text(bytes[0], 2) + " " + hex_text(bytes[1], 2);
  }
  return writer().text(*instruction, book_.names()) + " at " + at + " " +
         refusal_reason(end.refusal) + ", which is not simulated";
}

std::string Reporter::state_text(const Machine& machine, const RunEnd& end) {
  const State& s = machine.state;
  std::string out = end_text(machine, end) + " after " + std::to_string(end.steps) + " steps\n";
  out += "PC=" + hex_text(s.pc, 4) + "\n";
  for (unsigned row = 0; row < 32; row += 8) {
    std::string label = "$" + std::to_string(row) + "-$" + std::to_string(row + 7);
    // Labels run from 5 characters ("$0-$7") to 7 ("$24-$31"); padding them to 8 lines up the
    // columns.
    label.resize(8, ' ');
    out += label;
    for (unsigned k = row; k < row + 8; ++k) out += " " + hex_text(s.r[k], 2);
    out += "\n";
  }
  out += "IX=" + hex_text(s.ix(), 4) + " IY=" + hex_text(s.iy, 4) + " IZ=" + hex_text(s.iz(), 4) +
         " US=" + hex_text(s.us, 4) + " SS=" + hex_text(s.ss, 4) + " KY=" + hex_text(s.ky, 4) +
         "\n";
  out += "SX=" + hex_text(s.s[0], 2) + " SY=" + hex_text(s.s[1], 2) + " SZ=" + hex_text(s.s[2], 2) +
         " PE=" + hex_text(s.pe, 2) + " PD=" + hex_text(s.pd, 2) + " IB=" + hex_text(s.ib, 2) +
         " UA=" + hex_text(s.ua, 2) + " IA=" + hex_text(s.ia, 2) + " IE=" + hex_text(s.ie, 2) +
         " TM=" + hex_text(s.tm, 2) + "\n";
  out += "flags";
  for (std::uint8_t f = 0; f < std::size(FlagNames); ++f) {
    out += " " + flag_text(f, flag_value(s.flags, f));
  }
  return out + "\n";
}

std::string dump_text(const Machine& machine, const MemoryDump& dump) {
  std::string out;
  for (std::uint32_t offset = 0; offset < dump.length; offset += 16) {
    const std::uint32_t address = dump.address + offset;
    out += hex_text(address, 4) + ":";
    // The last line may be short: a length of 20 gives a line of 16 bytes and one of 4. A length
    // of 0 gives an empty text.
    for (std::uint32_t k = offset; k < dump.length && k < offset + 16; ++k) {
      out += " " + hex_text(machine.read(static_cast<std::uint16_t>(dump.address + k)), 2);
    }
    out += "\n";
  }
  return out;
}

}  // namespace hdas::sim
