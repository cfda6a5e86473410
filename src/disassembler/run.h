#pragma once

// One run of hd61700-dis: the command line read, the input disassembled, the source
// written; messages on `errors`. Returns the exit status: 0, or 1 for any failure (then
// no source is written).

#include <cstdio>
#include <span>
#include <string_view>

namespace hdas::dis {

// `arguments` without the program's own name.
int run_disassembler(std::span<const std::string_view> arguments, std::FILE* output,
                     std::FILE* errors);

}  // namespace hdas::dis
