/*
 * Gathers the words of the source language from the assembler's tables into lists without
 * duplicates. Mnemonics end up sorted; the other lists keep the order of their tables.
 */
#include "vocabulary.h"

#include <algorithm>

#include "hd61700/templates.h"
#include "source/statement.h"

namespace hdas::reference {
namespace {

void add(std::vector<std::string>& words, std::string_view word) {
  // The linear search keeps first-seen order, which a set would lose.
  if (std::find(words.begin(), words.end(), word) == words.end()) words.emplace_back(word);
}

}  // namespace

Vocabulary collect_vocabulary(const InstructionForms& forms) {
  Vocabulary v;
  for (const Dialect d : Dialects) {
    for (const std::string& m : forms.mnemonics(d)) add(v.mnemonics, m);
  }
  std::sort(v.mnemonics.begin(), v.mnemonics.end());
  for (const DirectiveRow& row : PseudoOpTable) {
    // The prefix picks the list and stays in the word: EQU goes to directives, #LIST to
    // preprocessor.
    if (row.name.starts_with('#')) {
      add(v.preprocessor, row.name);
    } else {
      add(v.directives, row.name);
    }
  }
  for (const DirectiveRow& row : ConditionalDirectiveTable) add(v.preprocessor, row.name);
  for (const std::string_view name : MacroDirectives) add(v.preprocessor, name);
  for (const NamedCode& row : SpecialRegisterTable) {
    if (!row.name.starts_with('#')) add(v.special_registers, row.name);
  }
  for (const NamedCode& row : ConditionTable) add(v.conditions, row.name);
  for (const std::string_view b : BranchMnemonics) add(v.branches, b);
  return v;
}

std::vector<std::string> longest_first(std::vector<std::string> words) {
  // Stable, so words of equal length keep their incoming order: LD, ADD, LDW becomes ADD, LDW, LD.
  std::stable_sort(words.begin(), words.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return words;
}

}  // namespace hdas::reference
