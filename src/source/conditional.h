#pragma once

#include <cstdint>

#include "common/errors.h"
#include "source/statement.h"

namespace hdas {

// #IF, #IFB, #IFNB, #ELSE, #ENDIF (`code` from the ConditionalDirectiveTable). They are obeyed
// whatever the skipping state, so that nesting inside a skipped block is still followed; an #IF
// inside a skipped block is evaluated (its errors count) but cannot switch assembly on.
Error conditional_directive(StatementContext& context, Statement& statement, std::uint16_t code);

}  // namespace hdas
