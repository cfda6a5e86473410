#pragma once

// Template matching: the mnemonic as written read as the AI name of the table (the KC and
// EU rewrites), and the first row of that name whose operand classes fit.

#include <array>
#include <cstddef>
#include <string_view>

#include "common/dialect.h"
#include "common/errors.h"

namespace hdas {

// What template matching reads of the statement.
struct MatchRequest {
  std::string_view mnemonic;  // as written, at most 5 characters
  Dialect dialect = Dialect::AI;
  std::string_view operand1_text;
  bool has_operand1 = false;
  bool has_operand3 = false;
  bool paren_split = false;
  std::array<std::uint16_t, 4> classes{};
};

struct MatchResult {
  std::uint16_t template_index = 0;
  std::uint16_t length = 0;
  bool kc_reinterpreted = false;
};

// Ok when a template row fits the operand classes under the masks; OperationTypeMismatch
// when no row has the mnemonic, IllegalOperand when rows exist but none fits.
Error match_template(const MatchRequest& request, const std::array<std::uint16_t, 4>& masks,
                     MatchResult& out);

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
