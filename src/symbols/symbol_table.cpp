#include "symbols/symbol_table.h"

#include <new>

namespace hdas {

namespace {

constexpr std::size_t MaxSymbolNameLength = 16;
constexpr std::size_t MaxCopyLength = 256;

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_name_char(char c) {
  return is_letter(c) || is_digit(c) || c == '@' || c == '_';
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

std::size_t SymbolTable::probe(std::string_view name, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint64_t slot = slots_[at];
    if (slot == 0) return at;
    if (static_cast<std::uint32_t>(slot >> 32) == hash &&
        entries_[static_cast<std::uint32_t>(slot) - 1].name == name) {
      return at;
    }
  }
}

bool SymbolTable::grow() {
  constexpr std::size_t InitialSlots = 1024;
  const std::size_t size = slots_.empty() ? InitialSlots : 2 * slots_.size();
  std::vector<std::uint64_t> old;
  try {
    old.swap(slots_);
    slots_.assign(size, 0);
  } catch (const std::bad_alloc&) {
    slots_.swap(old);
    return false;
  }
  const std::size_t mask = size - 1;
  for (const std::uint64_t slot : old) {
    if (slot == 0) continue;
    std::size_t at = static_cast<std::uint32_t>(slot >> 32) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
  return true;
}

Error SymbolTable::define_symbol(std::string_view name, std::uint16_t value, SymbolKind kind) {
  if (4 * (entries_.size() + 1) > 3 * slots_.size() && !grow()) return CouldNotDefineLabel;
  const std::uint32_t hash = name_hash(name);
  const std::size_t at = probe(name, hash);
  if (slots_[at] != 0) return LabelAlreadyDefined;
  try {
    entries_.push_back(Symbol{std::string(name), value, kind});
  } catch (const std::bad_alloc&) {
    return CouldNotDefineLabel;
  }
  slots_[at] = static_cast<std::uint64_t>(hash) << 32 | static_cast<std::uint32_t>(entries_.size());
  return Ok;
}

Error SymbolTable::find_symbol(std::string_view name, std::uint16_t& value, bool in_org,
                               std::uint8_t& address_flag) {
  if (slots_.empty()) return UndefinedLabel;
  const std::uint64_t slot = slots_[probe(name, name_hash(name))];
  if (slot == 0) return UndefinedLabel;
  Symbol& symbol = entries_[static_cast<std::uint32_t>(slot) - 1];
  // A symbol mentioned by an ORG operand stays an address for the rest of the run.
  if (in_org) symbol.kind = SymbolKind::Address;
  value = symbol.value;
  address_flag |= static_cast<std::uint8_t>(symbol.kind);
  return Ok;
}

void SymbolTable::clear() {
  equ_deferred_ = false;
  slots_ = {};
  entries_.clear();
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

std::size_t copy_upper(std::string& destination, std::string_view source) {
  destination.clear();
  if (source.empty() || source.size() > MaxCopyLength) return 0;
  destination.resize(source.size());
  // Byte by byte, without regard to double-byte characters: a trail byte in a..z changes too.
  for (std::size_t k = 0; k < source.size(); ++k) {
    const char c = source[k];
    destination[k] = c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
  }
  return source.size();
}

}  // namespace hdas
