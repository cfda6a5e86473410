/*
 * Turns a decoded instruction into an Op: an exec function, the few fields it reads and the
 * address to go on at. translate offers the row to the ALU, move and control families in that
 * order; when none accepts it, the Op becomes a refusal. Stops and stub returns are built as Ops
 * too, so they run through the same exec call. row_support puts a bare row through the same
 * translation, which keeps its verdict in step with translate.
 */
#include "simulator/semantics.h"

#include "simulator/alu_ops.h"
#include "simulator/control_ops.h"
#include "simulator/move_ops.h"
#include "simulator/ops_common.h"

namespace hdas::sim {
namespace {

// The run's own Ops keep their address in `value`.
std::uint32_t refuse_exec(Machine& m, const Op& op) {
  return m.refuse(static_cast<Refusal>(op.aux), op.value);
}
std::uint32_t returned_exec(Machine& m, const Op& op) {
  return m.stop(End::Returned, op.value);
}
std::uint32_t reached_exec(Machine& m, const Op& op) {
  return m.stop(End::Reached, op.value);
}
std::uint32_t stub_exec(Machine& m, const Op&) {  // as RTN
  // The low byte comes off first, then the high: a stacked 6FFFh goes on at 7000h, and FFFFh wraps
  // to 0.
  const std::uint8_t low = m.pop(m.state.ss);
  return static_cast<std::uint16_t>((low | m.pop(m.state.ss) << 8) + 1);
}

}  // namespace

Op refusal_op(Refusal why, std::uint16_t address) {
  Op op;
  op.exec = refuse_exec;
  op.aux = static_cast<std::uint8_t>(why);
  op.value = address;
  return op;
}

Op stop_op(End end, std::uint16_t address) {
  Op op;
  op.exec = end == End::Returned ? returned_exec : reached_exec;
  op.value = address;
  return op;
}

Op stub_op() {
  Op op;
  op.exec = stub_exec;
  return op;
}

Op translate(const Instruction& in) {
  const std::string_view name = row_name(in.row);
  Op op;
  op.next = static_cast<std::uint16_t>(in.address + in.length);
  if (!translate_alu(in, name, op) && !translate_move(in, name, op) &&
      !translate_control(in, name, op)) {
    op = refusal_op(Refusal::NoInstruction, in.address);
  }
  if (op.exec == refuse_exec) return op;  // not cached: it ends the run
  op.length = in.length;
  // The optional JR tail: taken unconditionally once the instruction is done.
  const int jump = jump_index(row_operands(in.row));
  // The tail replaces the fall-through address, which for 3 bytes at 7000h is 7003h. The row named
  // JR keeps its fall-through.
  if (jump >= 0 && name != "JR") op.next = in.values[static_cast<std::size_t>(jump)];
  return op;
}

RowSupport row_support(std::uint16_t row) {
  Instruction in;
  in.row = row;
  in.length = 1;
  const Op op = translate(in);
  // Refusal is tested first, so a refused row that is also hardware output counts as Refused.
  if (op.exec == refuse_exec) return {Support::Refused, static_cast<Refusal>(op.aux)};
  if (hardware_output(row_name(row))) return {Support::Ignored, Refusal::NoInstruction};
  return {};
}

const char* refusal_reason(Refusal why) {
  switch (why) {
    case Refusal::NotLoaded:
      return "outside loaded memory";
    case Refusal::NoInstruction:
      return "no instruction";
    case Refusal::NoKnownEffect:
      return "has no known effect";
    case Refusal::DisplayRead:
      return "reads the display";
    case Refusal::PortRead:
      return "reads the port";
    case Refusal::KeyboardRead:
      return "reads the keyboard";
    case Refusal::PowerOff:
      return "powers the machine off";
  }
  return "";
}

}  // namespace hdas::sim
