#pragma once

#include <string_view>

#include "common/errors.h"
#include "source/statement.h"

namespace hdas {

// NAME: #MACRO [PARAM[,PARAM]...] begins a definition. The first pass checks and defines
// the macro; the second meets the same definition again and only reads past its body.
Error macro_definition(StatementContext& context, Statement& statement);

// A line read while a definition is open (statement.text): #ENDM closes it; any other line
// is part of the body, kept as written (in the first pass) and listed as written.
Error macro_body_line(StatementContext& context, Statement& statement);

// A line whose mnemonic names a macro: its operand fields are the arguments, and the
// macro's body with the arguments in place is read next, in place of the line.
Error use_macro(StatementContext& context, Statement& statement, const Macro& macro);

}  // namespace hdas
