#pragma once

#include <span>
#include <string>
#include <string_view>

namespace hdas {

// A file name as a make rule needs it: blanks escaped with "\" (the backslashes right
// before a blank doubled), "#" as "\#", "$" as "$$".
std::string make_escaped(std::string_view name);

// A make rule "target: source files...", the files in the order given and each once,
// followed by an empty rule for every file but the source, so that make does not stop
// when one of them is removed. Lines end in "\n" (the output file writes CR LF).
std::string format_dependency_file(std::string_view target, std::string_view source,
                                   std::span<const std::string> files);

}  // namespace hdas
