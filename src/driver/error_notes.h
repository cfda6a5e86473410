#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/errors.h"
#include "source/source_place.h"
#include "source/statement.h"

namespace hdas {

// A note of /g on an error: what to change, or where the thing at fault stands.
struct ErrorNote {
  std::string text;
  std::optional<SourcePlace> at;  // the line the note is about; none: the error's own
};

// The notes that follow error `e` of `statement`: the name or value at fault, the form a
// directive takes, where a name is defined, where a file was looked for. They are worked
// out only here, once the error is reported, from the statement and the state the run
// stopped in, so that a line without an error pays nothing for them; the source files may
// be read again. Empty where the error's message says it all, and for the operands and the
// mnemonic of an instruction, which the instruction set explains.
std::vector<ErrorNote> error_notes(Error e, const Statement& statement, StatementContext& context);

// A line as a note names it: "line 40" in the file of the line being reported,
// "lib/defs.inc:40" in another.
std::string line_reference(const SourceStack& sources, SourcePlace place);

}  // namespace hdas
