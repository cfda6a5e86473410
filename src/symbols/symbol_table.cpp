#include "symbols/symbol_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>

namespace hdas {

namespace {

constexpr std::size_t MaxSymbolNameLength = 16;

constexpr bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
// The characters of a name, as a table: every character of every name is tested.
constexpr std::array<bool, 256> NameChars = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[static_cast<std::size_t>(c)] =
        is_letter(static_cast<char>(c)) || is_digit(static_cast<char>(c)) || c == '@' || c == '_';
  }
  return table;
}();
bool is_name_char(char c) {
  return NameChars[static_cast<unsigned char>(c)];
}

std::uint32_t name_hash(std::string_view name) {
  // FNV-1a: short names, no alignment needs.
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  // Names that differ only in their last characters would crowd together in the low bits
  // without a final mix.
  hash ^= hash >> 16;
  hash *= 0x85EBCA6Bu;
  hash ^= hash >> 13;
  hash *= 0xC2B2AE35u;
  hash ^= hash >> 16;
  return hash;
}

}  // namespace

bool SymbolTable::store_name(std::string_view name, Entry& entry) {
  if (name_blocks_.empty() || NameBlockSize - block_used_ < name.size()) {
    if (name_blocks_.size() > 0xFFFF) return false;
    try {
      name_blocks_.push_back(std::unique_ptr<char[]>(new char[NameBlockSize]));
    } catch (const std::bad_alloc&) {
      return false;
    }
    block_used_ = 0;
  }
  char* at = name_blocks_.back().get() + block_used_;
  entry.name_at = static_cast<std::uint32_t>((name_blocks_.size() - 1) << 16 | block_used_);
  entry.name_size = static_cast<std::uint8_t>(name.size());
  if (!name.empty()) std::memcpy(at, name.data(), name.size());
  block_used_ += name.size();
  return true;
}

Symbol SymbolTable::symbol(std::size_t n) const {
  const Entry& entry = entries_[n];
  return Symbol{name_of(entry), entry.value, static_cast<SymbolKind>(entry.flags & KindBit),
                (entry.flags & LabelBit) != 0};
}

std::uint32_t SymbolTable::slot_for(std::uint32_t hash, std::size_t entry_number) const {
  // The hash bits above those that choose the home slot, then the entry number, which is
  // below the table's size.
  const std::uint32_t tag = shift_ < 32 ? hash >> shift_ : 0;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(tag) << shift_ | entry_number);
}

std::size_t SymbolTable::probe(std::string_view name, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t tag = shift_ < 32 ? hash >> shift_ : 0;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint32_t slot = slots_[at];
    if (slot == 0) return at;
    if (static_cast<std::uint64_t>(slot) >> shift_ == tag &&
        name_of(entries_[(slot & mask) - 1]) == name) {
      return at;
    }
  }
}

bool SymbolTable::rebuild(unsigned shift) {
  const std::size_t size = std::size_t{1} << shift;
  slots_ = {};
  shift_ = 0;
  try {
    slots_.assign(size, 0);
  } catch (const std::bad_alloc&) {
    slots_ = {};
    return false;
  }
  shift_ = shift;
  // The entries, walked in order, give every name's hash again.
  const std::size_t mask = size - 1;
  std::size_t number = 0;
  for (const Entry& entry : entries_) {
    const std::uint32_t hash = name_hash(name_of(entry));
    std::size_t at = hash & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = slot_for(hash, ++number);
  }
  return true;
}

bool SymbolTable::grow() {
  constexpr unsigned InitialShift = 10;
  if (slots_.empty()) return entries_.empty() && rebuild(InitialShift);
  if (shift_ >= 32) return false;
  // The old index goes before the new one is taken, so that the two are never held at
  // once; without memory for the larger one the old size is taken again (the memory just
  // given back). Only if even that fails do the entries stay without an index: every
  // further definition then fails.
  const unsigned old_shift = shift_;
  if (rebuild(old_shift + 1)) return true;
  rebuild(old_shift);
  return false;
}

Error SymbolTable::define_symbol(std::string_view name, std::uint16_t value, SymbolKind kind) {
  if (name.size() > MaxNameLength) return CouldNotDefineLabel;
  if (8 * (entries_.size() + 1) > 7 * slots_.size() && !grow()) return CouldNotDefineLabel;
  if (entries_.size() >= UINT32_MAX - 1) return CouldNotDefineLabel;
  const std::uint32_t hash = name_hash(name);
  const std::size_t at = probe(name, hash);
  if (slots_[at] != 0) return LabelAlreadyDefined;
  Entry entry{0, value, static_cast<std::uint8_t>(kind), 0};
  const std::size_t blocks = name_blocks_.size();
  const std::size_t used = block_used_;
  if (!store_name(name, entry)) return CouldNotDefineLabel;
  try {
    entries_.push_back(entry);
  } catch (const std::bad_alloc&) {
    // The name's bytes are given back: the table is as it was.
    name_blocks_.resize(blocks);
    block_used_ = used;
    return CouldNotDefineLabel;
  }
  slots_[at] = slot_for(hash, entries_.size());
  return Ok;
}

Error SymbolTable::define_label(std::string_view name, std::uint16_t value) {
  const Error e = define_symbol(name, value, SymbolKind::Address);
  if (e == Ok) entries_.back().flags |= LabelBit;
  return e;
}

Error SymbolTable::find_symbol(std::string_view name, std::uint16_t& value, bool in_org,
                               std::uint8_t& address_flag) {
  if (slots_.empty()) return UndefinedLabel;
  const std::uint32_t slot = slots_[probe(name, name_hash(name))];
  if (slot == 0) return UndefinedLabel;
  Entry& entry = entries_[(slot & (slots_.size() - 1)) - 1];
  // A symbol mentioned by an ORG operand stays an address for the rest of the run.
  if (in_org) entry.flags |= static_cast<std::uint8_t>(SymbolKind::Address);
  value = entry.value;
  address_flag |= entry.flags & KindBit;
  return Ok;
}

void SymbolTable::clear() {
  slots_ = {};
  shift_ = 0;
  entries_.clear();
  name_blocks_.clear();
  block_used_ = 0;
  undefined_name_.clear();
}

Error check_symbol_name(std::string_view name) {
  if (name.empty()) return IllegalOperand;
  if (name.size() > MaxSymbolNameLength) return OperandTooLong;
  if (is_digit(name.front())) return LabelTypeMismatch;
  for (const char c : name) {
    if (!is_name_char(c)) return LabelTypeMismatch;
  }
  return Ok;
}

}  // namespace hdas
