#pragma once

#include <string>

#include "hd61700/forms.h"

namespace hdas::reference {

// docs/instructions.md: names, numbers and directives at the top, then one section per
// instruction family with every row of the template table exactly once, then the
// mnemonics of each dialect. Throws std::logic_error when a directive of the assembler's
// tables has no example here.
std::string instructions_markdown(const InstructionForms& forms);

}  // namespace hdas::reference
