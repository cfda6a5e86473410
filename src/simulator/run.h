#pragma once

// One run of hd61700-run: the command line read, the image loaded, the routine run (or
// every case of a tests file), the result printed on `output`, messages on `errors`.
// Returns the exit status: 0 returned or reached, 1 bad command line or input, 2 an
// instruction that cannot run here, 3 the step limit, 4 an expectation unmet.

#include <cstdio>
#include <span>
#include <string_view>

namespace hdas::sim {

int run_simulator(std::span<const std::string_view> arguments, std::FILE* output,
                  std::FILE* errors);

}  // namespace hdas::sim
