#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"

namespace hdas {

enum class SymbolKind : std::uint8_t { Value = 0, Address = 1 };

// One symbol as the table hands it out; the name stays valid while the table holds it.
struct Symbol {
  std::string_view name;  // exactly as written; names are case-sensitive
  std::uint16_t value = 0;
  SymbolKind kind = SymbolKind::Value;
  bool label = false;  // defined by a label of a line, not by EQU or the command line
};

class SymbolTable;

// The symbols in definition order, each handed out as a Symbol by value.
class SymbolList {
 public:
  class Iterator {
   public:
    using value_type = Symbol;
    using difference_type = std::ptrdiff_t;
    Iterator(const SymbolTable* table, std::size_t at) : table_(table), at_(at) {}
    Symbol operator*() const;
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    const SymbolTable* table_;
    std::size_t at_;
  };

  explicit SymbolList(const SymbolTable& table) : table_(&table) {}
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  Symbol operator[](std::size_t n) const;
  Symbol front() const { return (*this)[0]; }
  Symbol back() const { return (*this)[size() - 1]; }
  Iterator begin() const { return {table_, 0}; }
  Iterator end() const { return {table_, size()}; }

 private:
  const SymbolTable* table_;
};

// The symbols of one run, in definition order (the map lists them in that order),
// indexed by name so that neither a definition nor a look-up walks the table. The index
// is an open-addressing hash table of entry numbers (4 bytes a slot), one flat block, so a
// look-up costs one probe into it and one comparison of names. An entry takes 8 bytes; its
// name is copied into a block of names that the table owns, written once and never
// moved, so the caller's text may go as soon as the definition returns.
class SymbolTable {
 public:
  SymbolTable() = default;
  SymbolTable(const SymbolTable&) = delete;
  SymbolTable& operator=(const SymbolTable&) = delete;

  // The longest name an entry holds; names of the source and the command line have at
  // most 16 characters (check_symbol_name).
  static constexpr std::size_t MaxNameLength = 255;

  // Ok, LabelAlreadyDefined (the first definition stands) or CouldNotDefineLabel (no
  // memory, or a name longer than MaxNameLength; the table is unchanged). The name is not
  // checked otherwise.
  Error define_symbol(std::string_view name, std::uint16_t value, SymbolKind kind);
  // The same for the label of a line: an Address symbol that is marked as a label.
  Error define_label(std::string_view name, std::uint16_t value);

  // Ok with the value, or UndefinedLabel with `value` untouched. On success the entry's
  // kind is ORed into `address_flag`; while an ORG operand is evaluated (`in_org`) the
  // entry first becomes an Address symbol for the rest of the run.
  Error find_symbol(std::string_view name, std::uint16_t& value, bool in_org,
                    std::uint8_t& address_flag);

  // The name an expression named first among the symbols it found undefined, kept from
  // the last such expression (eval_expr notes it): the error that an undefined symbol
  // leads to names it. A copy, so that it outlives the expression's text.
  void note_undefined(std::string_view name) { undefined_name_.assign(name); }
  std::string_view undefined_name() const { return undefined_name_; }

  std::size_t symbol_count() const { return entries_.size(); }
  // Definition order.
  SymbolList symbols() const { return SymbolList(*this); }
  Symbol symbol(std::size_t n) const;
  void clear();

 private:
  struct Entry {
    std::uint32_t name_at;  // block number << 16 | offset in the block
    std::uint16_t value;
    std::uint8_t flags;  // the SymbolKind in bit 0, LabelBit
    std::uint8_t name_size;
  };
  static constexpr std::uint8_t KindBit = 1;
  static constexpr std::uint8_t LabelBit = 2;

  std::string_view name_of(const Entry& entry) const {
    return {name_blocks_[entry.name_at >> 16].get() + (entry.name_at & 0xFFFF), entry.name_size};
  }
  // Copies `name` into the name blocks; false when there is no memory.
  bool store_name(std::string_view name, Entry& entry);
  // Where `name` is, or the empty slot where it would go.
  std::size_t probe(std::string_view name, std::uint32_t hash) const;
  bool grow();
  // A fresh index of 2 to the `shift` slots for the entries; false (and no index) when
  // there is no memory for it.
  bool rebuild(unsigned shift);

  std::deque<Entry> entries_;  // grows without moving the entries already there
  std::vector<std::unique_ptr<char[]>> name_blocks_;
  // Names share blocks of 64 KiB; a name never spans two.
  static constexpr std::size_t NameBlockSize = 64 * 1024;
  std::size_t block_used_ = 0;  // bytes taken in the last block
  // Each slot is empty (0) or holds the entry number + 1 in its low `shift_` bits and the
  // name's hash bits above those in the rest; the size is 2 to the `shift_`, at most
  // seven eighths full.
  std::uint32_t slot_for(std::uint32_t hash, std::size_t entry_number) const;
  std::vector<std::uint32_t> slots_;
  unsigned shift_ = 0;
  std::string undefined_name_;
};

inline std::size_t SymbolList::size() const {
  return table_->symbol_count();
}
inline Symbol SymbolList::operator[](std::size_t n) const {
  return table_->symbol(n);
}
inline Symbol SymbolList::Iterator::operator*() const {
  return table_->symbol(at_);
}

// Ok for a name of 1 to 16 characters that starts with a letter, "@" or "_" and holds
// only letters, digits, "@" and "_"; else IllegalOperand (empty), OperandTooLong (more
// than 16) or LabelTypeMismatch (first character a digit, or a character outside the set).
Error check_symbol_name(std::string_view name);

}  // namespace hdas
