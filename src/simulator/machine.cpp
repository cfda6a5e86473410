/*
 * Runs instructions from a table with one Op per address. A slot starts out pointing at a decoder,
 * which builds the real Op, caches it if it has a length, and runs it; later visits call the
 * cached Exec directly. One mark byte per address links memory to that cache: it says whether the
 * byte is loaded, how many cached instructions cover it, and whether writes are being traced. A
 * write to a covered byte puts the affected slots back to the decoder. Stops and stubs are looked
 * up while decoding, so they must be set before the run.
 */
#include "simulator/machine.h"

#include "simulator/decode.h"
#include "simulator/semantics.h"

namespace hdas::sim {

Machine::Machine() : ops_(std::make_unique<std::array<Op, MemorySize>>()) {
  for (Op& op : *ops_) op.exec = decode_and_run;
}

void Machine::load(std::uint16_t address, std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t b : bytes) {
    write(address, b);
    marks_[address] |= Loaded;
    ++address;
  }
}

void Machine::set_return_marker(std::uint16_t address) {
  specials_[address] = Special::Return;
}

void Machine::add_until(std::uint16_t address) {
  // The order of the Special values is their priority: an until replaces a stub but not the return
  // marker.
  if (specials_[address] < Special::Until) specials_[address] = Special::Until;
}

void Machine::add_stub(std::uint16_t address) {
  if (specials_[address] < Special::Stub) specials_[address] = Special::Stub;
}

// Reached from write() unless the mark is exactly Loaded, which keeps stores to plain data fast.
void Machine::written(std::uint16_t a) {
  const std::uint8_t mark = marks_[a];
  marks_[a] = mark | Loaded;
  if ((mark & Watched) != 0) written_.push_back(a);
  if ((mark & ~(Loaded | Watched)) == 0) return;
  // An instruction of up to four bytes that holds this one is decoded again when it runs.
  for (std::uint16_t back = 0; back < 4; ++back) {
    const auto start = static_cast<std::uint16_t>(a - back);
    const Op& op = (*ops_)[start];
    // A write to 0x1002 drops the Op at 0x1000 only if it is at least 3 bytes long. A dropped slot
    // keeps its old length, so the Exec test is what prevents its marks from being subtracted
    // twice.
    if (op.exec != decode_and_run && op.length > back) drop(start);
  }
}

void Machine::cache(std::uint16_t pc, const Op& op) {
  (*ops_)[pc] = op;
  for (std::uint16_t k = 0; k < op.length; ++k) {
    // At most four instructions, starting 0 to 3 bytes back, can cover a byte, so the count adds
    // up to 8 at most and stays clear of Watched.
    marks_[static_cast<std::uint16_t>(pc + k)] += Covered;
  }
}

void Machine::drop(std::uint16_t pc) {
  // Only the Exec changes: the instruction being run may be this one, and reads its
  // other fields still.
  Op& op = (*ops_)[pc];
  op.exec = decode_and_run;
  for (std::uint16_t k = 0; k < op.length; ++k) {
    marks_[static_cast<std::uint16_t>(pc + k)] -= Covered;
  }
}

Op Machine::make_op(std::uint16_t pc, bool specials) const {
  // Checked before the loaded test, so a stop or stub works at an address where nothing is loaded.
  if (specials) {
    switch (specials_[pc]) {
      case Special::Return:
        return stop_op(End::Returned, pc);
      case Special::Until:
        return stop_op(End::Reached, pc);
      case Special::Stub:
        return stub_op();
      case Special::None:
        break;
    }
  }
  if (!loaded(pc)) return refusal_op(Refusal::NotLoaded, pc);
  std::array<std::uint8_t, 4> bytes{};
  // Bytes past the instruction may be unloaded and read as zero; once the length is known, only
  // the instruction's own bytes must be loaded.
  for (std::uint16_t k = 0; k < 4; ++k) bytes[k] = memory_[static_cast<std::uint16_t>(pc + k)];
  const std::optional<Instruction> instruction = decode_instruction(bytes, pc);
  if (!instruction) return refusal_op(Refusal::NoInstruction, pc);
  for (std::uint16_t k = 1; k < instruction->length; ++k) {
    if (!loaded(static_cast<std::uint16_t>(pc + k))) return refusal_op(Refusal::NotLoaded, pc);
  }
  return translate(*instruction);
}

// The Exec of every address whose instruction is not decoded yet (its place in the table
// is its address).
std::uint32_t Machine::decode_and_run(Machine& m, const Op& slot) {
  // This needs a reference into the table itself; called with a copy of the slot, it would compute
  // a wrong address.
  const auto pc = static_cast<std::uint16_t>(&slot - m.ops_->data());
  const Op op = m.make_op(pc, true);
  // Cached before it runs, so that an instruction writing into its own bytes drops its slot. The
  // local copy stays valid meanwhile.
  if (op.length != 0) m.cache(pc, op);
  return op.exec(m, op);
}

std::uint32_t Machine::refuse(Refusal why, std::uint16_t address) {
  // The caller has already taken this step from left_, and it does not count: with a budget of 10
  // and a refusal on the third step, left_ is 7 and steps is 2.
  end_ = {End::CannotRun, budget_ - left_ - 1, address, why};
  ended_ = true;
  counted_ = false;
  // Keeps run_steps() from going on when the entry step in run() has already ended the run.
  left_ = 0;
  state.pc = address;
  return Stopped;
}

std::uint32_t Machine::stop(End end, std::uint16_t address) {
  end_ = {end, budget_ - left_ - 1, address, Refusal::NotLoaded};
  ended_ = true;
  counted_ = false;
  left_ = 0;
  state.pc = address;
  return Stopped;
}

void Machine::run_steps(StepObserver* observer) {
  const Op* const ops = ops_->data();
  if (observer == nullptr) {
    std::uint32_t pc = state.pc;
    while (left_ != 0) {
      const Op& op = ops[pc];
      --left_;
      const std::uint32_t next = op.exec(*this, op);
      // refuse() and stop() have set state.pc, so the local pc is not stored.
      if (next == Stopped) return;
      pc = next;
    }
    state.pc = static_cast<std::uint16_t>(pc);
    return;
  }
  while (left_ != 0) {
    const State before = state;
    written_.clear();
    observer->before(*this);
    counted_ = true;
    const Op& op = ops[state.pc];
    --left_;
    const std::uint32_t next = op.exec(*this, op);
    if (next != Stopped) state.pc = static_cast<std::uint16_t>(next);
    if (counted_) observer->after(*this, before, written_);
    if (next == Stopped) return;
  }
}

RunEnd Machine::run(std::uint64_t max_steps, StepObserver* observer) {
  budget_ = max_steps;
  left_ = max_steps;
  ended_ = false;
  if (observer != nullptr) {
    // With Watched set no mark equals Loaded, so every write goes through written() and is
    // recorded for the observer.
    for (std::uint8_t& mark : marks_) mark |= Watched;
  }
  if (left_ != 0 && specials_[state.pc] == Special::Until) {
    // The entry itself is no --until stop: its instruction runs first.
    const State before = state;
    written_.clear();
    if (observer != nullptr) observer->before(*this);
    counted_ = true;
    // Not cached, so that coming back to this address later still meets the stop.
    const Op op = make_op(state.pc, false);
    --left_;
    const std::uint32_t next = op.exec(*this, op);
    if (next != Stopped) state.pc = static_cast<std::uint16_t>(next);
    if (observer != nullptr && counted_) observer->after(*this, before, written_);
  }
  run_steps(observer);
  if (observer != nullptr) {
    for (std::uint8_t& mark : marks_) mark &= static_cast<std::uint8_t>(~Watched);
  }
  if (ended_) return end_;
  // Out of steps: unless the next instruction is a stop anyway.
  RunEnd out{End::StepLimit, budget_, state.pc, Refusal::NotLoaded};
  // When the last step allowed lands on the return marker, the run counts as returned. An until
  // address needs a budget above zero, since the entry itself is no stop.
  if (specials_[state.pc] == Special::Return) out.end = End::Returned;
  if (specials_[state.pc] == Special::Until && budget_ != 0) out.end = End::Reached;
  return out;
}

bool Machine::is_stub(std::uint16_t address) const {
  return specials_[address] == Special::Stub;
}

}  // namespace hdas::sim
