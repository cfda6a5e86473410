#pragma once

// One run of hd61700-as: the banner, then the instruction reference, the help or version
// text, or an assembly. The console text goes to `out`, the messages of /g and of the
// reference to `errors`. Returns the exit status.

#include <cstdio>
#include <span>
#include <string_view>

namespace hdas {

// `arguments` with the program's own name first, as main receives them.
int run_assembler(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* errors);

}  // namespace hdas
