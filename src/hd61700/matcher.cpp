#include "hd61700/matcher.h"

#include "common/upper_case.h"
#include "hd61700/operand_class.h"
#include "hd61700/templates.h"

namespace hdas {
namespace {

// Upper-cases a mnemonic of 1 to 5 characters into the key (only a..z change); false
// for an empty or longer text.
bool load_key(std::string_view mnemonic, MnemonicKey& key) {
  if (mnemonic.empty() || mnemonic.size() > key.chars.size()) return false;
  key = MnemonicKey{};
  for (char c : mnemonic) {
    key.chars[key.size++] = upper_char(c);
  }
  return true;
}

bool starts_with(const MnemonicKey& key, std::string_view prefix) {
  return key.view().starts_with(prefix);
}

bool char_at(const MnemonicKey& key, std::size_t i, char c) {
  return i < key.size && key.chars[i] == c;
}

char& last(MnemonicKey& key) {
  return key.chars[key.size - 1];
}

// The EU dialect writes the multi-byte operations with a final "L" where the table has
// "M"; CAL, PFL and GFL keep theirs.
void final_l_rule(MnemonicKey& key) {
  if (starts_with(key, "CAL") || starts_with(key, "PFL") || starts_with(key, "GFL")) return;
  if (last(key) == 'L') last(key) = 'M';
}

void replace_prefix(MnemonicKey& key, std::string_view prefix) {
  for (std::size_t i = 0; i < prefix.size(); ++i) key.chars[i] = prefix[i];
}

// A row's operands 1 and 2 are compared with the expression kinds cleared, 3 and 4 also
// without the bits that single out $31, $30 and $0; the statement's classes take the
// masks of the attempt.
bool fits(const InsnTemplate& row, const std::array<std::uint16_t, 4>& classes,
          const std::array<std::uint16_t, 4>& masks) {
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint16_t row_mask = i < 2 ? MaskExact : MaskGeneric;
    if ((row.operands[i] & row_mask) != (classes[i] & masks[i])) return false;
  }
  return true;
}

}  // namespace

Error rewrite_kc_form(const MatchRequest& request, MnemonicKey& key, bool& kc_reinterpreted) {
  if (!load_key(request.mnemonic, key)) return OperationTypeMismatch;
  if (starts_with(key, "LDM") || starts_with(key, "STM")) {
    if (!request.has_operand3) {
      key.chars[2] = 'D';
      if (!char_at(key, 3, 'W')) kc_reinterpreted = true;
    } else if (request.paren_split) {
      if (!char_at(key, 3, 'W')) return OperationTypeMismatch;
      key.chars[2] = 'D';
      key.chars[3] = 'M';
    }
    return Ok;
  }
  if (request.paren_split) {
    if (last(key) != 'W') return OperationTypeMismatch;
    last(key) = 'M';
  }
  return Ok;
}

Error rewrite_eu_form(const MatchRequest& request, MnemonicKey& key) {
  if (!load_key(request.mnemonic, key)) return OperationTypeMismatch;
  if (last(key) == 'M') return OperationTypeMismatch;

  for (const EuRenamedPrefix& r : EuRenamedPrefixes) {
    if (starts_with(key, r.eu)) {
      replace_prefix(key, r.ai);
      if (r.fourth_l ? char_at(key, 3, 'L') : last(key) == 'L') final_l_rule(key);
      return Ok;
    }
  }
  if (starts_with(key, "BDN") || starts_with(key, "BUP")) {
    // With a value BUP and BDN are the block moves BUPS and BDNS.
    if (is_expression(request.classes[0])) {
      if (key.size == 3) ++key.size;
      key.chars[3] = 'S';
      return Ok;
    }
  } else if (starts_with(key, "JPW")) {
    if (!request.has_operand1) return OperationTypeMismatch;
    const std::string_view operand = request.operand1_text;
    if (operand.starts_with('$') || operand.starts_with("($")) {
      key.size = 2;
      return Ok;
    }
  }
  final_l_rule(key);
  return Ok;
}

Error match_template(const MatchRequest& request, const std::array<std::uint16_t, 4>& masks,
                     MatchResult& out) {
  MnemonicKey key;
  bool kc_reinterpreted = false;
  const Error kc = rewrite_kc_form(request, key, kc_reinterpreted);
  if (kc_reinterpreted) out.kc_reinterpreted = true;
  if (kc != Ok) return kc;
  if (request.dialect == Dialect::EU) {
    if (const Error e = rewrite_eu_form(request, key); e != Ok) return e;
  }

  // Only the rows of the key, in table order: the first that fits wins.
  const std::span<const std::uint16_t> rows = rows_named(key.view());
  if (rows.empty()) return OperationTypeMismatch;
  for (const std::uint16_t index : rows) {
    const InsnTemplate& row = TemplateTable[index];
    if (!fits(row, request.classes, masks)) continue;
    out.template_index = index;
    out.length = row.length;
    return Ok;
  }
  return IllegalOperand;
}

bool is_mnemonic_name(std::string_view upper_name) {
  for (const Dialect dialect : {Dialect::AI, Dialect::EU}) {
    // The rewrites look at operand 1's text (JPW), its class (BUP, BDN with a value),
    // whether a third operand is there (LDM, STM) and a count in parentheses.
    for (int shape = 0; shape < 16; ++shape) {
      MatchRequest request;
      request.mnemonic = upper_name;
      request.dialect = dialect;
      request.has_operand1 = (shape & 1) != 0;
      request.operand1_text = request.has_operand1 ? "$0" : "";
      request.classes[0] = (shape & 2) != 0 ? operand_class::Count : 0;
      request.has_operand3 = (shape & 4) != 0;
      request.paren_split = (shape & 8) != 0;
      MnemonicKey key;
      bool kc_reinterpreted = false;
      if (rewrite_kc_form(request, key, kc_reinterpreted) != Ok) continue;
      if (dialect == Dialect::EU && rewrite_eu_form(request, key) != Ok) continue;
      if (!rows_named(key.view()).empty()) return true;
    }
  }
  return false;
}

}  // namespace hdas
