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
  if (specials_[address] < Special::Until) specials_[address] = Special::Until;
}

void Machine::add_stub(std::uint16_t address) {
  if (specials_[address] < Special::Stub) specials_[address] = Special::Stub;
}

void Machine::written(std::uint16_t a) {
  const std::uint8_t mark = marks_[a];
  marks_[a] = mark | Loaded;
  if ((mark & Watched) != 0) written_.push_back(a);
  if ((mark & ~(Loaded | Watched)) == 0) return;
  // An instruction of up to four bytes that holds this one is decoded again when it runs.
  for (std::uint16_t back = 0; back < 4; ++back) {
    const auto start = static_cast<std::uint16_t>(a - back);
    const Op& op = (*ops_)[start];
    if (op.exec != decode_and_run && op.length > back) drop(start);
  }
}

void Machine::cache(std::uint16_t pc, const Op& op) {
  (*ops_)[pc] = op;
  for (std::uint16_t k = 0; k < op.length; ++k) {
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
  if (specials) {
    switch (specials_[pc]) {
      case Special::Return:
        return stop_op(End::Returned);
      case Special::Until:
        return stop_op(End::Reached);
      case Special::Stub:
        return stub_op();
      case Special::None:
        break;
    }
  }
  if (!loaded(pc)) return refusal_op(Refusal::NotLoaded);
  std::array<std::uint8_t, 4> bytes{};
  for (std::uint16_t k = 0; k < 4; ++k) bytes[k] = memory_[static_cast<std::uint16_t>(pc + k)];
  const std::optional<Instruction> instruction = decode_instruction(bytes, pc);
  if (!instruction) return refusal_op(Refusal::NoInstruction);
  for (std::uint16_t k = 1; k < instruction->length; ++k) {
    if (!loaded(static_cast<std::uint16_t>(pc + k))) return refusal_op(Refusal::NotLoaded);
  }
  return translate(*instruction);
}

void Machine::decode_and_run(Machine& m, const Op&) {
  const std::uint16_t pc = m.state.pc;
  const Op op = m.make_op(pc, true);
  if (op.length != 0) m.cache(pc, op);
  op.exec(m, op);
}

void Machine::refuse(Refusal why) {
  end_ = {End::CannotRun, budget_ - left_ - 1, state.pc, why};
  ended_ = true;
  counted_ = false;
  left_ = 0;
}

void Machine::stop(End end) {
  end_ = {end, budget_ - left_ - 1, state.pc, Refusal::NotLoaded};
  ended_ = true;
  counted_ = false;
  left_ = 0;
}

void Machine::step_once() {
  const Op& op = (*ops_)[state.pc];
  --left_;
  op.exec(*this, op);
}

RunEnd Machine::run(std::uint64_t max_steps, StepObserver* observer) {
  budget_ = max_steps;
  left_ = max_steps;
  ended_ = false;
  if (observer != nullptr) {
    for (std::uint8_t& mark : marks_) mark |= Watched;
  }
  const auto step = [&](bool first) {
    State before = state;
    written_.clear();
    if (observer != nullptr) observer->before(*this);
    counted_ = true;
    if (first) {
      // The entry itself is no --until stop.
      const Op op = make_op(state.pc, false);
      --left_;
      op.exec(*this, op);
    } else {
      step_once();
    }
    if (observer != nullptr && counted_) observer->after(*this, before, written_);
  };
  if (left_ != 0) step(specials_[state.pc] == Special::Until);
  if (observer != nullptr) {
    while (left_ != 0) step(false);
    for (std::uint8_t& mark : marks_) mark &= static_cast<std::uint8_t>(~Watched);
  } else {
    while (left_ != 0) step_once();
  }
  if (ended_) return end_;
  // Out of steps: unless the next instruction is a stop anyway.
  RunEnd out{End::StepLimit, budget_, state.pc, Refusal::NotLoaded};
  if (specials_[state.pc] == Special::Return) out.end = End::Returned;
  if (specials_[state.pc] == Special::Until && budget_ != 0) out.end = End::Reached;
  return out;
}

bool Machine::is_stub(std::uint16_t address) const {
  return specials_[address] == Special::Stub;
}

}  // namespace hdas::sim
