/*
 * Exercises SymbolTable by defining, looking up, listing and clearing symbols, and
 * check_symbol_name on its own. Definitions are listed in order and the first one of a name
 * stands; a lookup returns an error code and writes value and address flag through references. A
 * lookup is not read-only: with in_org set it turns the symbol into an Address, and later lookups
 * see that.
 */
#include "symbols/symbol_table.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace hdas {
namespace {

struct Lookup {
  Error error;
  std::uint16_t value;
  std::uint8_t address_flag;
};

// Looks `name` up with sentinels in both outputs, so that an untouched output shows.
Lookup look_up(SymbolTable& table, std::string_view name, bool in_org = false) {
  // The flag starts at 0 because find_symbol ORs into it, so a 1 afterwards comes from this
  // lookup. 0xBEEF is also a real value in ManySymbols, under L48879, so the error code has to be
  // checked besides the value.
  Lookup result{Ok, 0xBEEF, 0};
  result.error = table.find_symbol(name, result.value, in_org, result.address_flag);
  return result;
}

TEST(SymbolTable, NamesAreCaseSensitive) {
  SymbolTable table;
  EXPECT_EQ(table.define_symbol("ABC", 1, SymbolKind::Value), Ok);
  EXPECT_EQ(table.define_symbol("abc", 2, SymbolKind::Value), Ok);
  EXPECT_EQ(table.symbol_count(), 2u);
  EXPECT_EQ(look_up(table, "ABC").value, 1);
  EXPECT_EQ(look_up(table, "abc").value, 2);

  const Lookup missing = look_up(table, "Abc");
  EXPECT_EQ(missing.error, UndefinedLabel);
  EXPECT_EQ(missing.value, 0xBEEF);
  EXPECT_EQ(missing.address_flag, 0);
}

TEST(SymbolTable, FirstDefinitionStands) {
  SymbolTable table;
  EXPECT_EQ(table.define_symbol("X", 1, SymbolKind::Value), Ok);
  // Value and kind both differ from the first definition, so a partial overwrite would show in
  // either.
  EXPECT_EQ(table.define_symbol("X", 2, SymbolKind::Address), LabelAlreadyDefined);
  EXPECT_EQ(table.symbol_count(), 1u);
  const Lookup found = look_up(table, "X");
  EXPECT_EQ(found.error, Ok);
  EXPECT_EQ(found.value, 1);
  EXPECT_EQ(found.address_flag, 0);  // still a Value symbol
}

TEST(SymbolTable, LookUpSetsAddressFlagFromKind) {
  SymbolTable table;
  table.define_symbol("VAL", 5, SymbolKind::Value);
  table.define_symbol("ADR", 0x7000, SymbolKind::Address);

  EXPECT_EQ(look_up(table, "VAL").address_flag, 0);
  EXPECT_EQ(look_up(table, "ADR").address_flag, 1);

  // The flag is only ever ORed into.
  std::uint16_t value = 0;
  std::uint8_t flag = 1;
  EXPECT_EQ(table.find_symbol("VAL", value, false, flag), Ok);
  EXPECT_EQ(flag, 1);
}

TEST(SymbolTable, OrgLookUpMakesAnAddressForGood) {
  SymbolTable table;
  table.define_symbol("E", 5, SymbolKind::Value);
  table.define_symbol("F", 6, SymbolKind::Value);

  EXPECT_EQ(look_up(table, "E").address_flag, 0);
  EXPECT_EQ(table.symbols()[0].kind, SymbolKind::Value);

  // The flag is 1 already for this lookup, and the new kind is stored: the plain lookup after it
  // gives 1 where the one before gave 0.
  const Lookup in_org = look_up(table, "E", true);
  EXPECT_EQ(in_org.value, 5);
  EXPECT_EQ(in_org.address_flag, 1);
  EXPECT_EQ(look_up(table, "E").address_flag, 1);
  EXPECT_EQ(table.symbols()[0].kind, SymbolKind::Address);
  EXPECT_EQ(table.symbols()[1].kind, SymbolKind::Value);

  // A miss with in_org set must not add an entry either.
  EXPECT_EQ(look_up(table, "MISSING", true).error, UndefinedLabel);
  EXPECT_EQ(table.symbol_count(), 2u);
}

TEST(SymbolTable, KeepsDefinitionOrder) {
  SymbolTable table;
  // The order is not alphabetical, so a table that listed its names sorted would fail. Each value
  // is the name's index.
  const std::vector<std::string> names = {"ZETA", "alpha", "M", "_x", "@1"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    table.define_symbol(names[i], static_cast<std::uint16_t>(i), SymbolKind::Value);
  }
  table.define_symbol("alpha", 99, SymbolKind::Address);  // rejected, not appended
  ASSERT_EQ(table.symbols().size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(table.symbols()[i].name, names[i]);
    EXPECT_EQ(table.symbols()[i].value, i);
  }
}

TEST(SymbolTable, ClearForgetsEverything) {
  SymbolTable table;
  table.define_symbol("A", 1, SymbolKind::Address);
  table.clear();
  EXPECT_EQ(table.symbol_count(), 0u);
  EXPECT_EQ(look_up(table, "A").error, UndefinedLabel);
  // Ok shows that clear also forgets which names are taken; a leftover would give
  // LabelAlreadyDefined.
  EXPECT_EQ(table.define_symbol("A", 2, SymbolKind::Value), Ok);
  EXPECT_EQ(look_up(table, "A").value, 2);
}

TEST(SymbolTable, ManySymbols) {
  constexpr int Count = 100000;
  SymbolTable table;
  for (int i = 0; i < Count; ++i) {
    // The count passes 65536, so the cast wraps: L65536 gets 0 and L99999 gets 34463. Equal values
    // do not matter, since only the name decides what is a duplicate.
    ASSERT_EQ(table.define_symbol("L" + std::to_string(i), static_cast<std::uint16_t>(i),
                                  SymbolKind::Address),
              Ok);
  }
  EXPECT_EQ(table.symbol_count(), static_cast<std::size_t>(Count));
  for (int i = 0; i < Count; ++i) {
    const Lookup found = look_up(table, "L" + std::to_string(i));
    ASSERT_EQ(found.error, Ok);
    ASSERT_EQ(found.value, static_cast<std::uint16_t>(i));
  }
  EXPECT_EQ(table.define_symbol("L0", 1, SymbolKind::Value), LabelAlreadyDefined);
  EXPECT_EQ(table.symbols().front().name, "L0");
  EXPECT_EQ(table.symbols().back().name, "L99999");
}

// Names are copied into the table's own blocks: the caller's text may change or go once a
// definition returns. Long names fill several blocks, short ones follow them; a name too
// long for an entry is refused and leaves the table as it was.
TEST(SymbolTable, KeepsCopiesOfTheNames) {
  SymbolTable table;
  std::string scratch = "LOOP";
  ASSERT_EQ(table.define_symbol(scratch, 1, SymbolKind::Address), Ok);
  // If the table kept just a view of scratch, its first entry would no longer read LOOP.
  scratch = "XXXX";
  std::vector<std::string> names = {"LOOP", ""};
  // Each name is 251 to 253 characters long and told apart by its leading digits, about 75,000
  // characters in all.
  for (int i = 0; i < 300; ++i) names.push_back(std::to_string(i) + std::string(250, 'L'));
  names.push_back(std::string(SymbolTable::MaxNameLength, 'M'));
  names.push_back("N");
  for (std::size_t i = 1; i < names.size(); ++i) {
    ASSERT_EQ(table.define_symbol(names[i], static_cast<std::uint16_t>(i), SymbolKind::Value), Ok);
  }
  EXPECT_EQ(
      table.define_symbol(std::string(SymbolTable::MaxNameLength + 1, 'O'), 0, SymbolKind::Value),
      CouldNotDefineLabel);
  ASSERT_EQ(table.symbol_count(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(table.symbols()[i].name, names[i]) << i;
    // LOOP at index 0 was defined with value 1, the others with their index.
    EXPECT_EQ(look_up(table, names[i]).value, i == 0 ? 1 : i) << i;
  }
  EXPECT_EQ(look_up(table, "XXXX").error, UndefinedLabel);
  EXPECT_EQ(look_up(table, "LOOP").address_flag, 1);
}

TEST(CheckSymbolName, Rules) {
  // The name is a std::string so that a case can hold a NUL byte. These rules are stricter than
  // the table's own, which takes an empty name and names far longer than 16 characters. Limits are
  // probed closely: 16 characters pass and 17 do not, and the backquote and the opening square
  // bracket are the ASCII neighbours of a and Z.
  const struct {
    std::string name;
    Error expected;
  } cases[] = {
      {"", IllegalOperand},
      {"A", Ok},
      {"@", Ok},
      {"_", Ok},
      {"loop_1@Z", Ok},
      {"ABCDEFGHIJKLMNOP", Ok},
      {"ABCDEFGHIJKLMNOPQ", OperandTooLong},
      {"1BCDEFGHIJKLMNOPQ", OperandTooLong},  // length is checked before the first digit
      {"1ABC", LabelTypeMismatch},
      {"9", LabelTypeMismatch},
      {"A-B", LabelTypeMismatch},
      {"A B", LabelTypeMismatch},
      {"A.H", LabelTypeMismatch},
      {"A$", LabelTypeMismatch},
      {"`", LabelTypeMismatch},
      {"A[", LabelTypeMismatch},
      {"\x82\xA0", LabelTypeMismatch},
      {"A\xC1", LabelTypeMismatch},
      {std::string("A\0B", 3), LabelTypeMismatch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(check_symbol_name(c.name), c.expected);
  }
}

}  // namespace
}  // namespace hdas
