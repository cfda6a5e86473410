/*
 * Splits a program's image into units by following the flow of control, and words the text that
 * says where the flow began. trace_units() drives one Tracer: data regions are marked first, then
 * the --code ranges are decoded, then the entries are followed, and units() comes last. The steps
 * share one mark per image byte; claimed bytes are not claimed again, so where two instructions
 * overlap the earlier step wins. Jump targets wait on a stack that is emptied after each range and
 * each entry. trace_origin() needs both the plan and the result, to tell the followed entries from
 * those in data.
 */
#include "disassembler/trace.h"

#include <algorithm>

#include "common/format.h"
#include "hd61700/control_flow.h"
#include "hd61700/layouts.h"
#include "hd61700/relative_jump.h"
#include "hd61700/templates.h"

namespace hdas::dis {
namespace {

// A loop in the traced program cannot keep the trace running: its target is queued again, but
// place() turns down a byte that is no longer free. The program is held by reference and its bytes
// as a view, so it must outlive the tracer.
class Tracer {
 public:
  Tracer(const Program& program, std::span<const AddressRange> data, InstructionTexts& texts);

  // The instructions of a --code range one after the other, and the flow from each.
  void decode_range(const AddressRange& range);
  // The flow from an entry point; false when it lies in data.
  bool follow_entry(std::uint16_t address);
  // Every byte in a unit, the untraced ones as data.
  std::vector<Unit> units();

 private:
  // place() claims Free bytes only. Start and Inside cover the undecoded units as well as the
  // instructions.
  enum class Mark : std::uint8_t { Free, Data, Start, Inside };

  // The unit that begins at a free byte, when its bytes are all free; nullptr otherwise.
  const Unit* place(std::size_t at);
  // Queues the target of the unit's instruction; whether the next instruction follows it.
  bool queue_target(const Unit& unit);
  void follow(std::size_t at);
  void drain();
  // The offset where the data region after a free byte begins, or the end of the image.
  std::size_t data_after(std::size_t at) const;

  const Program& program_;
  std::span<const std::uint8_t> image_;
  std::size_t step_;  // the smallest unit: a byte, or a word in word mode
  InstructionTexts& texts_;
  std::vector<Mark> marks_;
  std::vector<std::size_t> data_starts_;  // offsets, sorted
  std::vector<std::size_t> data_ends_;
  // In the order they were found until units() sorts them. Adding a unit can move the storage, so
  // a pointer from place() holds only until the next call of place().
  std::vector<Unit> placed_;
  std::vector<std::size_t> pending_;  // offsets the flow goes to, not yet followed
};

Tracer::Tracer(const Program& program, std::span<const AddressRange> data, InstructionTexts& texts)
    : program_(program),
      image_(program.bytes),
      step_(program.word_mode ? 2 : 1),
      texts_(texts),
      marks_(program.bytes.size(), Mark::Free) {
  for (const AddressRange& r : data) {
    const std::size_t first = program.offset(r.first);
    // `last` is included, so the end lies one step after it: in word mode a last word at offset 10
    // gives the end 12.
    const std::size_t end = program.offset(r.last) + step_;
    data_starts_.push_back(first);
    data_ends_.push_back(end);
    std::fill(marks_.begin() + static_cast<std::ptrdiff_t>(first),
              marks_.begin() + static_cast<std::ptrdiff_t>(end), Mark::Data);
  }
}

std::size_t Tracer::data_after(std::size_t at) const {
  // The binary search relies on the regions coming sorted by address.
  const auto next = std::upper_bound(data_starts_.begin(), data_starts_.end(), at);
  return next == data_starts_.end() ? image_.size() : *next;
}

const Unit* Tracer::place(std::size_t at) {
  if (marks_[at] != Mark::Free) return nullptr;
  // The decoder sees nothing from the next data region on, so an instruction that would run into
  // it is reported as cut off instead of taking data bytes.
  const std::size_t limit = data_after(at);
  const std::span<const std::uint8_t> rest = image_.subspan(at, limit - at);
  Unit unit;
  unit.offset = static_cast<std::uint32_t>(at);
  unit.before_data = limit < image_.size();
  unit.decoded = decode(rest, program_.address_at(at), program_.word_mode);
  switch (unit.decoded.status) {
    case DecodeStatus::Instruction:
      unit.size = unit.decoded.size;
      // This only asks whether the line can be written at all. The text itself waits for units(),
      // because the LEVEL depends on address order and the flow visits addresses out of order.
      // Without a text the unit stays Undecoded but keeps its size.
      if (texts_.text(unit.decoded, true)) unit.kind = UnitKind::Instruction;
      break;
    case DecodeStatus::CutOff:
      unit.size = static_cast<std::uint32_t>(rest.size());
      break;
    case DecodeStatus::NoRow:
      unit.size = static_cast<std::uint32_t>(step_);
      break;
  }
  const auto first = marks_.begin() + static_cast<std::ptrdiff_t>(at);
  const auto end = first + unit.size;
  // The first byte may be free while a later one is taken: with a unit at offset 5, a two-byte
  // instruction at 4 is refused, and byte 4 stays free to become data.
  if (std::any_of(first, end, [](Mark m) { return m != Mark::Free; })) return nullptr;
  *first = Mark::Start;
  std::fill(first + 1, end, Mark::Inside);
  placed_.push_back(unit);
  return &placed_.back();
}

bool Tracer::queue_target(const Unit& unit) {
  const InsnTemplate& row = TemplateTable[unit.decoded.row];
  const AddressOperand address = address_operand(row, program_.word_mode);
  if (address.use == AddressUse::Code) {
    // A relative jump read from its byte, as the CPU does: also the JR written with its
    // offset ("JR -0"), whose value is the offset.
    const std::uint16_t target = address.relative ? jump_target(image_[unit.offset + address.low],
                                                                program_.address_at(unit.offset),
                                                                unit.size, program_.word_mode)
                                                  : unit.decoded.values[address.operand];
    // A target outside the image, such as a routine elsewhere in memory, has no bytes here to
    // follow.
    if (program_.contains(target)) pending_.push_back(program_.offset(target));
  }
  return falls_through(row);
}

void Tracer::follow(std::size_t at) {
  while (at < image_.size()) {
    const Unit* unit = place(at);
    // The flow stops at bytes claimed before, whose own flow is followed from where they were
    // placed, and at an undecoded unit, after which no next instruction is known.
    if (unit == nullptr || unit->kind != UnitKind::Instruction) return;
    at += unit->size;
    if (!queue_target(*unit)) return;
  }
}

void Tracer::drain() {
  while (!pending_.empty()) {
    // The newest target goes first. The order matters only where instructions overlap, since the
    // first one placed keeps the bytes.
    const std::size_t at = pending_.back();
    pending_.pop_back();
    follow(at);
  }
}

void Tracer::decode_range(const AddressRange& range) {
  std::size_t at = program_.offset(range.first);
  const std::size_t end = program_.offset(range.last) + step_;
  while (at < end) {
    const Unit* unit = place(at);
    // Data or bytes traced already: the range goes on one step further, until a unit fits again.
    if (unit == nullptr) {
      at += step_;
      continue;
    }
    at += unit->size;
    // queue_target() must run for every instruction of the range, so it stands before the tests of
    // `at`. The last instruction may also end beyond `end`.
    if (unit->kind == UnitKind::Instruction && queue_target(*unit) && at >= end &&
        at < image_.size()) {
      pending_.push_back(at);  // the flow goes on past the range
    }
  }
  // Targets wait until the whole range is decoded, so that its straight sequence has precedence
  // over jumps into the middle of it.
  drain();
}

bool Tracer::follow_entry(std::uint16_t address) {
  const std::size_t at = program_.offset(address);
  // Only data refuses an entry. One that was traced already counts as followed, though place()
  // adds nothing for it.
  if (marks_[at] == Mark::Data) return false;
  pending_.push_back(at);
  drain();
  return true;
}

std::vector<Unit> Tracer::units() {
  std::sort(placed_.begin(), placed_.end(),
            [](const Unit& a, const Unit& b) { return a.offset < b.offset; });
  std::vector<Unit> out;
  // Room for a gap before each unit and one after the last; data regions can split the gaps
  // further, and the vector then grows.
  out.reserve(placed_.size() * 2 + 1);
  auto next = placed_.begin();
  std::size_t at = 0;
  while (at < image_.size()) {
    if (next != placed_.end() && next->offset == at) {
      out.push_back(*next);
      at += next->size;
      ++next;
      continue;
    }
    Unit data;
    data.kind = UnitKind::Data;
    data.offset = static_cast<std::uint32_t>(at);
    std::size_t end = 0;
    if (marks_[at] == Mark::Data) {
      // A whole --data region.
      const auto region = std::upper_bound(data_starts_.begin(), data_starts_.end(), at) - 1;
      // The last region starting at or before `at` is the one that holds it, and the Data mark
      // guarantees that there is one.
      end = data_ends_[static_cast<std::size_t>(region - data_starts_.begin())];
    } else {
      // Free bytes run to whichever comes first: from offset 3, with a unit at 8 and a region at
      // 6, this piece ends at 6.
      end = std::min(next != placed_.end() ? std::size_t{next->offset} : image_.size(),
                     data_after(at));
    }
    data.size = static_cast<std::uint32_t>(end - at);
    out.push_back(data);
    at = end;
  }
  // Now in address order, each instruction is spelled with the LEVEL the one before it left, and
  // hands its own on.
  bool level1 = true;
  for (Unit& unit : out) {
    if (unit.kind != UnitKind::Instruction) continue;
    unit.text = *texts_.text(unit.decoded, level1);
    level1 = unit.text.level1;
  }
  return out;
}

std::string entry_text(const EntryPoint& entry) {
  std::string_view source;
  switch (entry.source) {
    case EntrySource::Execute:
      source = "execute address";
      break;
    case EntrySource::StartRecord:
      source = "start record";
      break;
    case EntrySource::First:
      source = "first address";
      break;
    case EntrySource::Option:
      source = "--entry";
      break;
  }
  return hex_number(entry.address, 4) + " (" + std::string(source) + ")";
}

}  // namespace

// An address outside the program is passed over, because follow_entry() uses the entry as an image
// offset without checking it.
EntryPoint program_entry(const Program& program) {
  if (program.has_execute && program.contains(program.execute)) {
    return {program.execute, EntrySource::Execute};
  }
  if (program.has_start_record && program.contains(program.start_record)) {
    return {program.start_record, EntrySource::StartRecord};
  }
  return {program.origin, EntrySource::First};
}

Traced trace_units(const Program& program, const TracePlan& plan, InstructionTexts& texts) {
  Tracer tracer(program, plan.data, texts);
  for (const AddressRange& range : plan.code) tracer.decode_range(range);
  Traced out;
  for (const EntryPoint& entry : plan.entries) {
    if (!tracer.follow_entry(entry.address)) out.in_data.push_back(entry);
  }
  out.units = tracer.units();
  return out;
}

std::string trace_origin(const TracePlan& plan, const Traced& traced) {
  std::string from;
  const auto add = [&](const std::string& item) {
    if (!from.empty()) from += ", ";
    from += item;
  };
  for (const EntryPoint& entry : plan.entries) {
    // Compared by address alone: entries at one address from different sources are all followed or
    // all in data.
    const bool skipped =
        std::any_of(traced.in_data.begin(), traced.in_data.end(),
                    [&](const EntryPoint& e) { return e.address == entry.address; });
    if (!skipped) add(entry_text(entry));
  }
  for (const AddressRange& r : plan.code) {
    add("--code " + hex_number(r.first, 4) + "-" + hex_number(r.last, 4));
  }
  std::string out = "traced from " + (from.empty() ? std::string("no entry point") : from);
  for (const EntryPoint& entry : traced.in_data) {
    out += ", not from " + entry_text(entry) + ", which lies in --data";
  }
  return out;
}

}  // namespace hdas::dis
