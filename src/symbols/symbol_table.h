#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"

namespace hdas {

enum class SymbolKind : std::uint8_t { Value = 0, Address = 1 };

struct Symbol {
  std::string name;  // exactly as written; names are case-sensitive
  std::uint16_t value = 0;
  SymbolKind kind = SymbolKind::Value;
};

// The symbols of one run, in definition order (the map lists them in that order),
// indexed by name so that neither a definition nor a look-up walks the table. The index
// is an open-addressing hash table of entry numbers, one flat block, so a look-up costs
// one probe into it and one comparison of names.
class SymbolTable {
 public:
  SymbolTable() = default;
  SymbolTable(const SymbolTable&) = delete;
  SymbolTable& operator=(const SymbolTable&) = delete;

  // Ok, LabelAlreadyDefined (the first definition stands) or CouldNotDefineLabel (no
  // memory; the table is unchanged). The name is not checked here.
  Error define_symbol(std::string_view name, std::uint16_t value, SymbolKind kind);

  // Ok with the value, or UndefinedLabel with `value` untouched. On success the entry's
  // kind is ORed into `address_flag`; while an ORG operand is evaluated (`in_org`) the
  // entry first becomes an Address symbol for the rest of the run.
  Error find_symbol(std::string_view name, std::uint16_t& value, bool in_org,
                    std::uint8_t& address_flag);

  // Set when the first pass leaves an EQU label undefined (its value was not known yet,
  // or a command-line name stood in its place): only then has the second pass any EQU
  // label to look up and define.
  void defer_equ() { equ_deferred_ = true; }
  bool equ_deferred() const { return equ_deferred_; }

  std::size_t symbol_count() const { return entries_.size(); }
  // Definition order.
  const std::deque<Symbol>& symbols() const { return entries_; }
  void clear();

 private:
  // Where `name` is, or the empty slot where it would go.
  std::size_t probe(std::string_view name, std::uint32_t hash) const;
  bool grow();

  std::deque<Symbol> entries_;  // grows without moving the entries already there
  // Each slot is empty (0) or holds the entry number + 1 in its low half and the name's
  // hash in its high half; the size is a power of two, at most three quarters full.
  std::vector<std::uint64_t> slots_;
  bool equ_deferred_ = false;
};

// Ok for a name of 1 to 16 characters that starts with a letter, "@" or "_" and holds
// only letters, digits, "@" and "_"; else IllegalOperand (empty), OperandTooLong (more
// than 16) or LabelTypeMismatch (first character a digit, or a character outside the set).
Error check_symbol_name(std::string_view name);

// Writes `source` into `destination` with a..z turned into A..Z (single bytes only, no
// other byte changes) and returns its length. A source of more than 256 characters
// gives the empty string and 0.
std::size_t copy_upper(std::string& destination, std::string_view source);

}  // namespace hdas
