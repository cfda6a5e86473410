#pragma once

#include "common/errors.h"
#include "source/statement.h"

namespace hdas {

// #REPT COUNT begins a repeat block: the lines up to the matching #ENDR are read as its
// body (in both passes), then assembled COUNT times.
Error repeat_directive(StatementContext& context, Statement& statement);

// A line read while a repeat block is open (statement.text): the #ENDR that matches its
// #REPT ends the block, whose repetitions are read next; any other line is part of the
// body, kept as read and listed as written.
Error repeat_body_line(StatementContext& context, Statement& statement);

// #EXITM: the innermost expansion, or repeat block with all its repetitions, ends here;
// the #IF blocks opened inside it are closed with it.
Error exit_macro(StatementContext& context, Statement& statement);

}  // namespace hdas
