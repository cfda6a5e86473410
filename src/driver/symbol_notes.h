#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "driver/error_notes.h"
#include "source/statement.h"
#include "symbols/symbol_table.h"

namespace hdas {

// The defined symbol nearest to an undefined name, for "did you mean": one that differs
// from it only in case, else one at most two edits away (an insertion, deletion, change or
// swap of neighbours each counts one, letters compared in any case) and fewer than either
// name has characters; the nearest, among equals the one defined first. Walks the whole
// table, so it is asked only for an error.
std::optional<std::string_view> close_symbol(const SymbolTable& symbols, std::string_view name);

// Error 15: the undefined name, and either where it is defined after a use that needs its
// value already, or a defined name close to it.
void undefined_symbol_notes(const Statement& statement, StatementContext& context,
                            std::vector<ErrorNote>& notes);

// Error 13: where the label's name was defined first.
void duplicate_symbol_notes(const Statement& statement, StatementContext& context,
                            std::vector<ErrorNote>& notes);

}  // namespace hdas
