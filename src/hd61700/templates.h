#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace hdas {

// One encodable form of one instruction, named as in the AI dialect.
struct InsnTemplate {
  std::uint8_t opcode = 0;
  std::uint8_t bits = 0;                    // second-byte bits, 0x00..0xE0 in steps of 0x20
  std::uint8_t length = 0;                  // 1..4 bytes
  std::uint8_t encoding = 0;                // byte layout 0..27
  std::array<char, 6> name{};               // upper case, NUL-filled
  std::array<std::uint16_t, 4> operands{};  // 0 where the form has fewer operands

  constexpr std::string_view name_view() const {
    std::size_t n = 0;
    while (n < name.size() && name[n] != '\0') ++n;
    return {name.data(), n};
  }
};

inline constexpr std::size_t TemplateCount = 1125;

// Every row in ascending opcode order; matching takes the first row that fits.
extern const std::array<InsnTemplate, TemplateCount> TemplateTable;

// The indices of the rows named `upper_key`, in table order (empty when none is).
std::span<const std::uint16_t> rows_named(std::string_view upper_key);

// The rows whose first byte is `opcode`, for reading instructions back: consecutive in
// the table (it is in opcode order), `count` 0 for an opcode that no row has.
struct RowRange {
  std::uint16_t first = 0;
  std::uint16_t count = 0;
};
RowRange rows_with_opcode(std::uint8_t opcode);

struct NamedCode {
  std::string_view name;
  std::uint16_t code;
};

// Rows 1-16 serve every dialect, rows 17-20 only EU.
inline constexpr NamedCode SpecialRegisterTable[20] = {
    {"PE", 0x0600}, {"PD", 0x0700}, {"IB", 0x0800}, {"UA", 0x0900}, {"IA", 0x0A00},
    {"IE", 0x0B00}, {"TM", 0x0C00}, {"KY", 0x0D00}, {"US", 0x0E00}, {"SS", 0x0F00},
    {"IX", 0x1000}, {"IY", 0x1100}, {"IZ", 0x1200}, {"SX", 0x1300}, {"SY", 0x1400},
    {"SZ", 0x1500}, {"CS", 0x0800}, {"#0", 0x1300}, {"#1", 0x1400}, {"#2", 0x1500},
};
inline constexpr std::size_t SpecialRegisterRowsAllDialects = 16;

// Compared exactly as written: only these twelve spellings are index prefixes.
inline constexpr NamedCode IndexBaseTable[12] = {
    {"(IX+", 0x0200}, {"(Ix+", 0x0200}, {"(ix+", 0x0200}, {"(IX-", 0x0300},
    {"(Ix-", 0x0300}, {"(ix-", 0x0300}, {"(IZ+", 0x0400}, {"(Iz+", 0x0400},
    {"(iz+", 0x0400}, {"(IZ-", 0x0500}, {"(Iz-", 0x0500}, {"(iz-", 0x0500},
};

inline constexpr NamedCode ConditionTable[8] = {
    {"Z", 0x1500}, {"LZ", 0x1600}, {"UZ", 0x1700},  {"NZ", 0x1800},
    {"C", 0x1900}, {"NC", 0x1A00}, {"LNZ", 0x1B00}, {"NLZ", 0x1B00},
};

// Mnemonics whose first operand may name a special register, per dialect.
inline constexpr std::string_view SpecialRegisterMnemonicsAiKc[9] = {
    "PST", "GST", "PRE", "GRE", "PSR", "GSR", "PSRW", "GSRW", "PSRM"};
inline constexpr std::string_view SpecialRegisterMnemonicsEu[9] = {
    "PST", "GST", "PRE", "GRE", "PRA", "GRA", "PRAW", "GRAW", "PRAL"};

// Mnemonics whose first operand may be a condition.
inline constexpr std::string_view BranchMnemonics[4] = {"JR", "JP", "CAL", "RTN"};

}  // namespace hdas
