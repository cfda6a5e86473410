#pragma once

// A tests file: one case a line, "NAME: OPTIONS...", with the options of a run; blank
// lines and lines starting with ";" or "#" are passed over. Words are separated by blanks;
// '...' or "..." keeps blanks inside one.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/options.h"

namespace hdas::sim {

struct TestCase {
  std::string name;
  std::size_t line = 0;
  std::vector<RunArgument> arguments;
};

struct TestsFailure {
  std::size_t line = 0;
  std::string message;
};

bool read_tests(std::string_view content, std::vector<TestCase>& out, TestsFailure& failure);

}  // namespace hdas::sim
