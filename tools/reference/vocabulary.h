#pragma once

// The words of the source language that the reference and the editor grammars name,
// collected from the assembler's own tables.

#include <string>
#include <vector>

#include "hd61700/forms.h"

namespace hdas::reference {

struct Vocabulary {
  std::vector<std::string> mnemonics;          // of all three dialects, sorted
  std::vector<std::string> directives;         // EQU, ORG ... (no "#")
  std::vector<std::string> preprocessor;       // #IF, #INCLUDE, #LIST ... (with "#")
  std::vector<std::string> special_registers;  // PE ... SZ, CS (not #0 #1 #2)
  std::vector<std::string> conditions;         // Z, LZ, ... NLZ
  std::vector<std::string> branches;           // JR, JP, CAL, RTN
};

Vocabulary collect_vocabulary(const InstructionForms& forms);

// Longest first, so that a regular expression's alternation takes LDW before LD.
std::vector<std::string> longest_first(std::vector<std::string> words);

}  // namespace hdas::reference
