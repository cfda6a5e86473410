/*
 * Writes the trace line of each step. Tracer::before has to run ahead of the step to keep its
 * address and bytes; Tracer::after joins them with the instruction's text and with what
 * changes_text finds by comparing the two states. Instruction texts are cached, so a loop is
 * decoded and worded once.
 */
#include "simulator/trace.h"

#include <algorithm>
#include <vector>

#include "common/format.h"
#include "simulator/options.h"

namespace hdas::sim {
namespace {

constexpr std::size_t MemoryShown = 16;  // written bytes listed on one line

void add(std::string& out, const std::string& item) {
  if (!out.empty()) out += ' ';
  out += item;
}

std::string named(std::string_view name, std::uint32_t value, int digits) {
  std::string out(name);
  out += '=';
  append_hex(out, value, digits);
  return out + "h";
}

void pad(std::string& line, std::size_t column) {
  if (line.size() < column) line.resize(column, ' ');
}

}  // namespace

std::string changes_text(const State& b, const State& a, std::span<const std::uint16_t> written,
                         const Machine& machine) {
  std::string out;
  for (unsigned k = 0; k < 32; ++k) {
    // Registers and flags are listed only when their value differs, so a rewrite with the same
    // value does not show. Memory writes below are listed even if the byte stayed the same.
    if (a.r[k] != b.r[k]) add(out, named("$" + std::to_string(k), a.r[k], 2));
  }
  const struct {
    std::string_view name;
    std::uint16_t before, after;
    int digits;
  } registers[] = {
      {"IX", b.ix(), a.ix(), 4}, {"IY", b.iy, a.iy, 4},     {"IZ", b.iz(), a.iz(), 4},
      {"US", b.us, a.us, 4},     {"SS", b.ss, a.ss, 4},     {"KY", b.ky, a.ky, 4},
      {"SX", b.s[0], a.s[0], 2}, {"SY", b.s[1], a.s[1], 2}, {"SZ", b.s[2], a.s[2], 2},
      {"PE", b.pe, a.pe, 2},     {"PD", b.pd, a.pd, 2},     {"IB", b.ib, a.ib, 2},
      {"UA", b.ua, a.ua, 2},     {"IA", b.ia, a.ia, 2},     {"IE", b.ie, a.ie, 2},
      {"TM", b.tm, a.tm, 2},
  };
  for (const auto& r : registers) {
    if (r.before != r.after) add(out, named(r.name, r.after, r.digits));
  }
  const bool fb[6] = {b.flags.z, b.flags.c, b.flags.lz, b.flags.uz, b.flags.sw, b.flags.apo};
  const bool fa[6] = {a.flags.z, a.flags.c, a.flags.lz, a.flags.uz, a.flags.sw, a.flags.apo};
  for (std::size_t f = 0; f < 6; ++f) {
    if (fa[f] != fb[f]) add(out, (fa[f] ? "" : "N") + std::string(FlagNames[f]));
  }
  std::vector<std::uint16_t> addresses;
  for (const std::uint16_t w : written) {
    // An address written twice is listed once, at the place of its first write. Its value is read
    // after the step, so the last write is the one shown.
    if (std::find(addresses.begin(), addresses.end(), w) == addresses.end()) addresses.push_back(w);
  }
  for (std::size_t k = 0; k < addresses.size() && k < MemoryShown; ++k) {
    std::string item;
    append_hex(item, addresses[k], 4);
    add(out, named(item, machine.read(addresses[k]), 2));
  }
  if (addresses.size() > MemoryShown) {
    add(out, "... (" + std::to_string(addresses.size()) + " bytes written)");
  }
  return out;
}

void Tracer::before(const Machine& machine) {
  // Taken now because the step moves PC and may overwrite its own bytes.
  pc_ = machine.state.pc;
  stub_ = machine.is_stub(pc_);
  for (std::uint16_t k = 0; k < 4; ++k)
    bytes_[k] = machine.read(static_cast<std::uint16_t>(pc_ + k));
}

void Tracer::after(const Machine& machine, const State& before,
                   std::span<const std::uint16_t> written) {
  std::string line;
  append_hex(line, pc_, 4);
  line += "  ";
  if (stub_) {
    line += "(--stub: returns)";
  } else {
    std::uint64_t key = pc_;
    // The address sits above the four bytes: 7000h with 08 81 0E 00 gives the key 700008810E00h.
    // Code that changes itself gets a new key, and so a fresh text.
    for (const std::uint8_t b : bytes_) key = key << 8 | b;
    auto found = texts_.find(key);
    if (found == texts_.end()) {
      const std::optional<Instruction> instruction = decode_instruction(bytes_, pc_);
      // Bytes that do not decode are shown as "?" with a single byte.
      std::pair<std::string, std::uint8_t> text{"?", 1};
      if (instruction) text = {writer_.text(*instruction, names_), instruction->length};
      found = texts_.emplace(key, std::move(text)).first;
    }
    line += spaced_hex(std::span(bytes_).first(found->second.second));
    // Address, gap and four spaced bytes take 4 + 2 + 11 = 17 columns, so the text can start at 19
    // on every line.
    pad(line, 19);
    line += found->second.first;
  }
  const std::string changes = changes_text(before, machine.state, written, machine);
  if (!changes.empty()) {
    pad(line, 42);
    line += "  " + changes;
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), out_);
}

}  // namespace hdas::sim
