#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/errors.h"
#include "source/statement.h"

namespace hdas {

// Runs the directive named by statement.kind (0..14); the line's label, if any, has
// already been defined.
Error run_directive(StatementContext& context, Statement& statement);

// A label with EQU: defines the label with the operand's value (pass 1), or the symbols
// that pass 1 could not resolve yet (pass 2).
Error equ_with_label(StatementContext& context, Statement& statement);

// An EQU has given `name` a value: defines every command-line definition whose value
// text names it. `is_set_name` tells whether `name` is itself a command-line name (its
// command-line value then stands).
Error resolve_set_alias(std::span<const SetSymbol> set_symbols, SymbolTable& symbols,
                        std::string_view name, std::uint16_t value, bool& is_set_name);

}  // namespace hdas
