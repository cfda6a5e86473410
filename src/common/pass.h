#pragma once

#include <cstdint>

namespace hdas {

// The two passes over the source: the first defines the symbols and measures every
// statement, the second repeats it with every symbol known and produces the bytes.
enum class Pass : std::uint8_t { First, Second };

}  // namespace hdas
