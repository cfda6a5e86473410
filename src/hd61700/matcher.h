#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "common/errors.h"
#include "hd61700/instruction_set.h"

namespace hdas {

// The AI name that the template table knows a mnemonic by: upper case, at most five
// characters.
struct MnemonicKey {
  std::array<char, 5> chars{};
  std::size_t size = 0;

  std::string_view view() const { return {chars.data(), size}; }
};

// The KC way of writing a mnemonic, taken in every dialect: LDM and STM without a third
// operand stand for LDD and STD (kc_reinterpreted then tells the caller so, except for
// the word forms), and a byte count in parentheses after the operands turns a word
// mnemonic into its multi-byte form (ADBW $1,$2(4) is ADBM $1,$2,4). Ok with the key, or
// OperationTypeMismatch when the mnemonic cannot be read that way.
Error rewrite_kc_form(const MatchRequest& request, MnemonicKey& key, bool& kc_reinterpreted);

// The EU names, started again from the mnemonic as written: OCB, ICB, PCB, PRA, GRA for
// STL, LDL, PPO, PSR, GSR, a final "L" for the multi-byte "M", BUP and BDN with a value
// for BUPS and BDNS, JPW with a register for JP. Ok with the key, or
// OperationTypeMismatch for a mnemonic ending in "M" and for JPW without an operand.
Error rewrite_eu_form(const MatchRequest& request, MnemonicKey& key);

// The EU names that replace the first three characters of an AI name. OCB, ICB and PCB
// take the final-L rule only with an "L" in fourth place, PRA and GRA only with one at
// the end: the rule would otherwise turn STL into STM.
struct EuRenamedPrefix {
  std::string_view eu;
  std::string_view ai;
  bool fourth_l;  // the final-L rule applies to an "L" in fourth place, else to a last "L"
};
inline constexpr EuRenamedPrefix EuRenamedPrefixes[] = {
    {"OCB", "STL", true},  {"ICB", "LDL", true},  {"PCB", "PPO", true},
    {"PRA", "PSR", false}, {"GRA", "GSR", false},
};

// Whether some line with this upper-cased mnemonic reaches rows of the table in some
// dialect, with any of the operand shapes that the rewrites above look at: the name is
// then taken by the instruction set (a macro may not have it).
bool is_mnemonic_name(std::string_view upper_name);

}  // namespace hdas
