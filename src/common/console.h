#pragma once

#include <cstdio>
#include <string_view>

namespace hdas {

// The console text is part of a program's result: when standard output could not be
// written (a full disk, a closed pipe), the run is no success. Flushes `out`; when it or
// an earlier write failed, writes "PROGRAM: standard output: REASON" to `errors` and
// returns the run's own error status, or 1 for a run that would end with 0.
int check_console(std::FILE* out, std::FILE* errors, std::string_view program, int status);

}  // namespace hdas
