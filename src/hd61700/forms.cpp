/*
 * Finds out by trial how each template row is written in each dialect. The constructor takes
 * likely mnemonics with example operands through select_line() and keeps those that lead back to
 * the same row, along with one encoded example per row. The other methods only read these tables,
 * to list forms, look up mnemonics, and suggest names. The spans, references and pointers they
 * return point into the tables and must not outlive the object.
 */
#include "hd61700/forms.h"

#include <algorithm>

#include "common/upper_case.h"
#include "hd61700/encoder.h"
#include "hd61700/matcher.h"
#include "hd61700/selection.h"
#include "hd61700/suggestions.h"

namespace hdas {
namespace {

// Mnemonics that the dialect rewrites might read as the AI name: the KC names of LDD and
// STD (LDM, STM, LDMW ...), the word names that a count in parentheses makes multi-byte,
// the EU renamed prefixes with their final L, and one letter more or less (BUP for
// BUPS, JPW for JP). Each is only a candidate: select_line() decides.
std::vector<std::string> candidate_mnemonics(std::string_view ai) {
  std::vector<std::string> out;
  const auto add = [&out](const std::string& name) {
    // Names over five characters and repeats are dropped. The order of adding matters: the AI name
    // goes in first, and the first spelling that survives selection is the one row_text() and
    // other_dialect_name() use.
    if (!name.empty() && name.size() <= 5 && std::find(out.begin(), out.end(), name) == out.end()) {
      out.push_back(name);
    }
  };
  const std::string name(ai);
  add(name);
  if (name.size() >= 3 && name[2] == 'D') {
    std::string kc = name;
    kc[2] = 'M';
    add(kc);
    // LDDM becomes LDMM and then LDMW; a three-letter name such as LDD stops at LDM.
    if (kc.size() == 4 && kc[3] == 'M') {
      kc[3] = 'W';
      add(kc);
    }
  }
  if (name.back() == 'M') add(name.substr(0, name.size() - 1) + "W");
  std::vector<std::string> eu = {name};
  for (const EuRenamedPrefix& r : EuRenamedPrefixes) {
    // The remainder is taken from the fourth character on, so every `ai` prefix in the table must
    // be three letters long.
    if (name.starts_with(r.ai)) eu.push_back(std::string(r.eu) + name.substr(3));
  }
  // The list begins with the AI name itself, so the endings are varied for it as well: BUPS gives
  // BUP, and JP gives JPW.
  for (const std::string& e : eu) {
    add(e);
    if (e.back() == 'M') add(e.substr(0, e.size() - 1) + "L");
    if (e.size() > 1) add(e.substr(0, e.size() - 1));
    add(e + "W");
  }
  return out;
}

std::size_t dialect_index(Dialect dialect) {
  return static_cast<std::size_t>(dialect);
}

}  // namespace

std::string Spelling::text() const {
  return operands.empty() ? mnemonic : mnemonic + " " + operands;
}

InstructionForms::InstructionForms() {
  for (const Dialect dialect : Dialects) build(dialect);
}

// The dialects left out still get one empty entry per row, so spellings() and example() can index
// them and find nothing.
InstructionForms::InstructionForms(Dialect only) {
  for (const Dialect dialect : Dialects) {
    if (dialect == only) {
      build(dialect);
    } else {
      dialects_[dialect_index(dialect)].spellings.resize(TemplateCount);
      dialects_[dialect_index(dialect)].examples.resize(TemplateCount);
    }
  }
}

void InstructionForms::build(Dialect dialect) {
  PerDialect& d = dialects_[dialect_index(dialect)];
  d.spellings.resize(TemplateCount);
  d.examples.resize(TemplateCount);
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    const InsnTemplate& row = TemplateTable[i];
    const bool has_count = count_position(row).has_value();
    for (const std::string& mnemonic : candidate_mnemonics(row.name_view())) {
      for (const bool parenthesised : {false, true}) {
        // The form in parentheses exists only for a byte count, so a row without a count is tried
        // once per mnemonic.
        if (parenthesised && !has_count) continue;
        const OperandValues values = example_values(row);
        const OperandTexts texts = operand_texts(row, dialect, &values, parenthesised);
        const std::optional<SelectedInstruction> s =
            select_line(mnemonic, texts.texts, parenthesised, dialect, true);
        // The selection may accept the line but choose another row; the spelling then belongs to
        // that row and is not recorded here.
        if (!s || s->row != i) continue;
        // Passing no values yields the notation, such as "$r", for the listing, while the last
        // field keeps the line with the example values.
        d.spellings[i].push_back(
            {mnemonic, join_operands(operand_texts(row, dialect, nullptr, parenthesised)),
             parenthesised, s->kc_warning, join_line(mnemonic, texts)});
        // The example comes from the first spelling whose encoding succeeds; if one fails, the
        // next spelling of the row is tried.
        if (!d.examples[i]) {
          EncodeRequest request;
          request.template_index = static_cast<std::uint16_t>(i);
          request.address = ExampleAddress;
          // Word mode stays off in the request, so the row's own length is the number of bytes to
          // keep.
          request.byte_count = row.length;
          request.values = s->values;
          request.jr_sign = s->jr_sign;
          // The buffer starts as zeros because encode_row() ORs the fields into it.
          std::array<std::uint8_t, 256> bytes{};
          if (encode_row(row, request, bytes) == Ok) {
            d.examples[i] =
                Example{join_line(mnemonic, texts),
                        std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + row.length)};
          }
        }
        if (std::find(d.mnemonics.begin(), d.mnemonics.end(), mnemonic) == d.mnemonics.end()) {
          d.mnemonics.push_back(mnemonic);
        }
      }
    }
  }
  std::sort(d.mnemonics.begin(), d.mnemonics.end());
}

std::span<const Spelling> InstructionForms::spellings(std::size_t row, Dialect dialect) const {
  return dialects_[dialect_index(dialect)].spellings[row];
}

const std::optional<Example>& InstructionForms::example(std::size_t row, Dialect dialect) const {
  return dialects_[dialect_index(dialect)].examples[row];
}

std::span<const std::string> InstructionForms::mnemonics(Dialect dialect) const {
  return dialects_[dialect_index(dialect)].mnemonics;
}

// The name is put in upper case before it is compared, so any case is found. The pointers refer to
// the stored spellings.
std::vector<InstructionForms::Use> InstructionForms::uses(std::string_view mnemonic,
                                                          Dialect dialect) const {
  const std::string key = upper_copy(mnemonic);
  std::vector<Use> out;
  const PerDialect& d = dialects_[dialect_index(dialect)];
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    for (const Spelling& s : d.spellings[i]) {
      if (s.mnemonic == key) {
        out.push_back({static_cast<std::uint16_t>(i), &s});
        // One entry per row is enough, even where the mnemonic is stored both with and without the
        // count in parentheses.
        break;
      }
    }
  }
  return out;
}

// Folds rows that differ only in a short-form register or an optional jump into one form: "$r,$r",
// "$r,$SX" and "$r,$r,JR e" give the single text "$r,$r[,JR e]". The forms keep the order in which
// the rows first bring them up.
std::vector<std::string> InstructionForms::operand_forms(std::string_view mnemonic,
                                                         Dialect dialect) const {
  std::vector<std::string> forms;
  std::vector<bool> with_jump;
  for (const Use& use : uses(mnemonic, dialect)) {
    std::string form = use.spelling->operands;
    for (const std::string_view named : {"$SX", "$SY", "$SZ", "#0", "#1", "#2"}) {
      // The loop ends because the replacement "$r" contains none of the names searched for.
      for (std::size_t at; (at = form.find(named)) != std::string::npos;) {
        form.replace(at, named.size(), "$r");
      }
    }
    bool jump = false;
    if (form.ends_with(",JR e")) {
      // The suffix ",JR e" is five characters long, and it is cut off before the search so that
      // both variants compare equal.
      form.resize(form.size() - 5);
      jump = true;
    }
    const auto at = std::find(forms.begin(), forms.end(), form);
    if (at == forms.end()) {
      forms.push_back(form);
      with_jump.push_back(jump);
    } else if (jump) {
      // The two vectors run in parallel, so the index of a form in one finds its flag in the
      // other.
      with_jump[static_cast<std::size_t>(at - forms.begin())] = true;
    }
  }
  for (std::size_t i = 0; i < forms.size(); ++i) {
    if (with_jump[i]) forms[i] += "[,JR e]";
  }
  return forms;
}

std::vector<std::string> InstructionForms::closest_mnemonics(std::string_view name, Dialect dialect,
                                                             std::size_t limit) const {
  return closest_names(upper_copy(name), mnemonics(dialect), limit);
}

std::optional<std::string> InstructionForms::suggested_mnemonic(std::string_view name,
                                                                Dialect dialect) const {
  // The spellings in table order: among equals the first row's.
  std::vector<std::string_view> names;
  for (const std::vector<Spelling>& row : dialects_[dialect_index(dialect)].spellings) {
    for (const Spelling& s : row) names.push_back(s.mnemonic);
  }
  return nearest_name(upper_copy(name), names, 2);
}

std::optional<InstructionForms::OtherDialectName> InstructionForms::other_dialect_name(
    std::string_view name, Dialect dialect) const {
  // A name that the asked dialect itself knows needs no translation.
  if (!uses(name, dialect).empty()) return std::nullopt;
  for (const Dialect other : {Dialect::AI, Dialect::KC, Dialect::EU}) {
    if (other == dialect) continue;
    for (const Use& use : uses(name, other)) {
      const std::span<const Spelling> own = spellings(use.row, dialect);
      // A row that has no spelling in the asked dialect offers nothing to suggest, so the search
      // goes on with the next row and then the next dialect.
      if (!own.empty()) return OtherDialectName{other, own.front().mnemonic};
    }
  }
  return std::nullopt;
}

// Uses the row's first spelling, including its choice of parentheses. Where the dialect has none,
// as for one the constructor left out, the AI mnemonic stands in and the count is written without
// parentheses.
std::string InstructionForms::row_text(std::size_t row, Dialect dialect,
                                       const std::array<std::uint16_t, 4>& values) const {
  const std::span<const Spelling> listed = spellings(row, dialect);
  const InsnTemplate& r = TemplateTable[row];
  const std::string mnemonic =
      listed.empty() ? std::string(r.name_view()) : listed.front().mnemonic;
  const bool parenthesised = !listed.empty() && listed.front().count_in_parentheses;
  return join_line(mnemonic, operand_texts(r, dialect, &values, parenthesised));
}

std::string RowLine::text() const {
  return join_line(mnemonic, OperandTexts{operands, attached});
}

// Unlike row_text(), this keeps the operands apart and takes the spelling from the caller, which
// must belong to this row and dialect.
RowLine spelling_line(std::size_t row, const Spelling& spelling, Dialect dialect,
                      const OperandValues& values) {
  OperandTexts texts =
      operand_texts(TemplateTable[row], dialect, &values, spelling.count_in_parentheses);
  // Only the operand texts are moved out; `attached` is a separate member and can still be read
  // after that.
  return RowLine{spelling.mnemonic, std::move(texts.texts), spelling.count_in_parentheses,
                 texts.attached};
}

}  // namespace hdas
