/*
 * Decides which addresses of the program get a label, what each label is called and how an operand
 * refers to it. The constructor does all the work in order: it gathers the addresses referred to,
 * admits names from the symbol file, places and names the labels, then writes a reference for each
 * target, either a name or a label plus a distance. An address inside an instruction cannot carry
 * a label, so it leans on the label of that instruction, directly or through an equate. The lists
 * are left sorted by address, and the lookups depend on that because they search by halves.
 */
#include "disassembler/labels.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "common/format.h"
#include "common/shown_text.h"
#include "common/upper_case.h"
#include "hd61700/layouts.h"
#include "hd61700/templates.h"

namespace hdas::dis {
namespace {

// The unit that holds a byte offset; the units cover the image without gaps.
const Unit& unit_at(std::span<const Unit> units, std::size_t offset) {
  // Finds the first unit that begins after the offset and steps back one: with units at 0, 2 and
  // 5, offset 3 finds 5 and gives the unit at 2. The offset must lie in the image, so that there
  // is a unit to step back to.
  const auto after = std::upper_bound(units.begin(), units.end(), offset,
                                      [](std::size_t o, const Unit& u) { return o < u.offset; });
  return *(after - 1);
}

}  // namespace

TargetUse target_use(const Decoded& decoded, std::size_t k) {
  // A row has at most one address operand; for any other k the value is a plain number or register
  // and gets no label.
  const AddressOperand address = address_operand(TemplateTable[decoded.row], false);
  if (address.use == AddressUse::None || address.operand != k) return TargetUse::None;
  // A JR written with its offset ("JR -0") names no target.
  if (address.relative && decoded.jr_sign != 0) return TargetUse::None;
  return address.use == AddressUse::Code ? TargetUse::Code : TargetUse::Data;
}

Labels::Labels(const Program& program, std::span<const Unit> units, const LabelOptions& options) {
  std::vector<std::uint16_t> targets;
  std::vector<std::uint16_t> code_targets;
  const auto refer = [&](std::uint16_t address, bool code) {
    // Addresses outside the program get no label, so reference() gives null for them.
    if (!program.contains(address)) return;
    targets.push_back(address);
    if (code) code_targets.push_back(address);
  };
  if (program.has_execute) refer(program.execute, true);
  for (const std::uint16_t entry : options.entries) refer(entry, true);
  for (const Unit& unit : units) {
    if (unit.kind != UnitKind::Instruction) continue;
    for (std::size_t k = 0; k < 4; ++k) {
      const TargetUse use = target_use(unit.decoded, k);
      if (use == TargetUse::Code || (use == TargetUse::Data && options.data_labels)) {
        refer(unit.decoded.values[k], use == TargetUse::Code);
      }
    }
  }
  // Sorted for the binary searches below, and made unique so that each target is placed and
  // referred to once.
  for (std::vector<std::uint16_t>* list : {&targets, &code_targets}) {
    std::sort(list->begin(), list->end());
    list->erase(std::unique(list->begin(), list->end()), list->end());
  }
  const auto is_target = [&](std::uint16_t address) {
    return std::binary_search(targets.begin(), targets.end(), address);
  };
  // Inside an instruction: a label cannot stand there.
  const auto inside = [&](std::uint16_t address) {
    const Unit& unit = unit_at(units, program.offset(address));
    // Only instructions count here: an address in the middle of a data unit can carry a label of
    // its own.
    return unit.kind == UnitKind::Instruction && program.offset(address) != unit.offset;
  };
  const auto base_of = [&](std::uint16_t address) {
    return program.address_at(unit_at(units, program.offset(address)).offset);
  };

  // The symbol file's names, the first for each address; a name that the source could not
  // read as a label, or that stands inside an instruction nothing refers to, is left out.
  std::map<std::uint16_t, std::string> symbol_at;
  std::unordered_set<std::string> taken;
  for (const SymbolName& s : options.symbols) {
    if (!program.contains(s.value)) continue;
    if (const std::string_view why = unusable_label_reason(s.name); !why.empty()) {
      notes_.push_back("'" + shown_text(s.name) + "' (line " + std::to_string(s.line) + ") is " +
                       std::string(why) + ", so it names no label");
      continue;
    }
    // The first name for an address and the first address for a name win; later ones are dropped
    // without a note.
    if (taken.count(s.name) != 0 || symbol_at.count(s.value) != 0) continue;
    // A name inside an instruction is kept when something refers to its address or when equates
    // are wanted, since an equate can define it without a label standing there.
    if (inside(s.value) && !is_target(s.value) && !options.equate_inside) {
      notes_.push_back("'" + shown_text(s.name) + "' (line " + std::to_string(s.line) +
                       ") stands inside an " +
                       "instruction, where no label can stand, so it is left out");
      continue;
    }
    symbol_at[s.value] = s.name;
    taken.insert(s.name);
  }
  // A symbol's name where it has one, else "L" and the address (with a "_" appended while
  // the symbol file gives that name to another address).
  const auto name_for = [&](std::uint16_t address) {
    if (const auto s = symbol_at.find(address); s != symbol_at.end()) return s->second;
    std::string name(1, 'L');
    name += hex_text(address, 4);
    // If the symbol file gives L7000 to another address, the label at 7000h becomes L7000_. Asking
    // twice for the same address would then add a second underscore, so each address is named
    // once, either as a label or as an equate.
    if (taken.count(name) != 0) {
      while (taken.count(name) != 0) name += '_';
      taken.insert(name);
    }
    return name;
  };

  // Where each label stands: at its address, or at the instruction that holds it.
  std::vector<std::uint16_t> placed;
  for (const std::uint16_t address : targets) {
    // Labelling the containing instruction even when nothing refers to its start is what lets
    // name_at(base) be dereferenced below.
    placed.push_back(inside(address) ? base_of(address) : address);
  }
  for (const auto& [address, name] : symbol_at)
    placed.push_back(inside(address) ? base_of(address) : address);
  // Several targets inside one instruction share its start, so the duplicates go before naming.
  std::sort(placed.begin(), placed.end());
  placed.erase(std::unique(placed.begin(), placed.end()), placed.end());
  names_.reserve(placed.size());
  for (const std::uint16_t address : placed) names_.emplace_back(address, name_for(address));
  // References to the other addresses count from the label of their instruction, or go
  // through a label equated to that.
  std::vector<std::uint16_t> equated;
  references_.reserve(targets.size());
  for (const std::uint16_t address : targets) {
    if (const std::string* name = name_at(address)) {
      references_.emplace_back(address, *name);
    } else if (options.equate_inside) {
      equated.push_back(address);
    } else {
      const std::uint16_t base = base_of(address);
      // For an instruction at 7000h a reference to 7002h becomes "L7000+2".
      references_.emplace_back(address, *name_at(base) + "+" + std::to_string(address - base));
    }
  }
  if (options.equate_inside) {
    for (const auto& [address, name] : symbol_at) {
      // Symbols that nothing refers to are added here; those that are targets were already taken
      // in the loop above, so no address comes twice.
      if (inside(address) && !is_target(address)) equated.push_back(address);
    }
    std::sort(equated.begin(), equated.end());
  }
  for (const std::uint16_t address : equated) {
    const std::uint16_t base = base_of(address);
    const bool code = std::binary_search(code_targets.begin(), code_targets.end(), address);
    equates_.push_back(
        {address, name_for(address), *name_at(base) + "+" + std::to_string(address - base), code});
    // An equate for a symbol that nothing refers to is defined but gets no entry among the
    // references.
    if (is_target(address)) references_.emplace_back(address, equates_.back().name);
  }
  // The references made through equates were appended after the others, so the order by address
  // has to be restored.
  std::sort(references_.begin(), references_.end());
  for (const auto& [address, name] : names_) longest_ = std::max(longest_, name.size());
  for (const Equate& e : equates_) longest_ = std::max(longest_, e.name.size());
}

namespace {

const std::string* find_in(const std::vector<std::pair<std::uint16_t, std::string>>& named,
                           std::uint16_t address) {
  // The list must be sorted by address. The pointer returned points into the list itself, and is
  // null when the address has no entry.
  const auto at =
      std::lower_bound(named.begin(), named.end(), address,
                       [](const auto& entry, std::uint16_t a) { return entry.first < a; });
  return at != named.end() && at->first == address ? &at->second : nullptr;
}

}  // namespace

const std::string* Labels::name_at(std::uint16_t address) const {
  return find_in(names_, address);
}

std::optional<std::uint16_t> Labels::next_label(std::uint16_t address) const {
  // Strictly after the address: a label standing at the address itself is not returned.
  const auto at =
      std::upper_bound(names_.begin(), names_.end(), address,
                       [](std::uint16_t a, const auto& entry) { return a < entry.first; });
  if (at == names_.end()) return std::nullopt;
  return at->first;
}

const std::string* Labels::reference(std::uint16_t address) const {
  return find_in(references_, address);
}

std::span<const Equate> Labels::equates(std::uint16_t first, std::uint16_t last) const {
  const auto by_address = [](const Equate& e, std::uint16_t a) { return e.address < a; };
  // Both ends are included, and no equate in the range gives an empty span.
  const auto begin = std::lower_bound(equates_.begin(), equates_.end(), first, by_address);
  auto end = begin;
  while (end != equates_.end() && end->address <= last) ++end;
  // A pointer and a count: the C++ library of the WebAssembly build has no span of iterators.
  return {equates_.data() + (begin - equates_.begin()), static_cast<std::size_t>(end - begin)};
}

std::vector<SymbolName> names_for_labels(const std::vector<SymbolName>& names) {
  std::unordered_set<std::uint16_t> labelled;
  for (const SymbolName& s : names) {
    // An unusable label name does not claim its address, so another name with that value may still
    // serve.
    if (s.label && unusable_label_reason(s.name).empty()) labelled.insert(s.value);
  }
  std::vector<SymbolName> out;
  for (const SymbolName& s : names) {
    // Of a label START and a constant SIZE that both have the value 7000h only START stays,
    // whichever comes first; otherwise an earlier constant could name the label. Names marked as
    // labels are kept even when unusable, and the order is unchanged.
    if (s.label || labelled.count(s.value) == 0) out.push_back(s);
  }
  return out;
}

std::string_view unusable_label_reason(std::string_view name) {
  // Compared in upper case, so a name is refused however it is written.
  const std::string key = upper_copy(name);
  for (const NamedCode& c : ConditionTable) {
    if (c.name == key) return "a condition name";
  }
  for (const NamedCode& r : SpecialRegisterTable) {
    if (r.name == key) return "a special register name";
  }
  // L2 to L8 are refused, also as "l2"; L1, L9 and longer names such as L20 pass.
  if (key.size() == 2 && key[0] == 'L' && key[1] >= '2' && key[1] <= '8') {
    return "an EU byte count";
  }
  return {};
}

}  // namespace hdas::dis
