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

}  // namespace

Error SymbolTable::define_symbol(std::string_view name, std::uint16_t value, SymbolKind kind) {
  if (index_.contains(name)) return LabelAlreadyDefined;
  try {
    entries_.push_back(Symbol{std::string(name), value, kind});
    try {
      index_.emplace(entries_.back().name, entries_.size() - 1);
    } catch (...) {
      entries_.pop_back();
      throw;
    }
  } catch (const std::bad_alloc&) {
    return CouldNotDefineLabel;
  }
  return Ok;
}

Error SymbolTable::find_symbol(std::string_view name, std::uint16_t& value, bool in_org,
                               std::uint8_t& address_flag) {
  const auto found = index_.find(name);
  if (found == index_.end()) return UndefinedLabel;
  Symbol& symbol = entries_[found->second];
  // A symbol mentioned by an ORG operand stays an address for the rest of the run.
  if (in_org) symbol.kind = SymbolKind::Address;
  value = symbol.value;
  address_flag |= static_cast<std::uint8_t>(symbol.kind);
  return Ok;
}

void SymbolTable::clear() {
  index_.clear();  // first: its keys point into the entries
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
  destination.assign(source);
  // Byte by byte, without regard to double-byte characters: a trail byte in a..z changes too.
  for (char& c : destination) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
  return source.size();
}

}  // namespace hdas
