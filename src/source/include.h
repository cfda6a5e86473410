#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"
#include "source/source_stack.h"
#include "source/statement.h"

namespace hdas {

// #INCLUDE (name): the named file's lines are read in place of the line until that file
// ends. The name is looked up as search_candidates() says; a file that cannot be found or
// read leaves its name and reason in context.error_details. Up to 255 files are open
// above the main source; each is read whole, so the depth needs no open descriptors.
Error include_directive(StatementContext& context, const Statement& statement);

// The file name of #INCLUDE and #INCBIN: the text between the parentheses of operand 1,
// as written. IllegalOperand without an operand or without the parentheses,
// InvalidIncludeFileName for an empty pair.
Error parenthesised_file_name(const Fields& fields, std::string& name);

// The reason given for an #INCLUDE or #INCBIN file that is one of the outputs of the run
// (and so is being replaced): it is refused like a file that cannot be opened.
inline constexpr char OutputOfTheRun[] = "Is an output of this run";

// Notes a file that the run has opened, once, in the order first opened; returns its
// number for SourcePlace::file (its index in sources.dependencies plus 1).
std::size_t record_dependency(SourceStack& sources, std::string_view name);

}  // namespace hdas
