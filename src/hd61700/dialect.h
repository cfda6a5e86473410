#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace hdas {

// The three ways of naming the instructions. The template table uses the AI names.
enum class Dialect : std::uint8_t { AI = 0, KC = 1, EU = 2 };

inline constexpr std::array<Dialect, 3> Dialects = {Dialect::AI, Dialect::KC, Dialect::EU};

// "AI", "KC", "EU".
constexpr std::string_view dialect_name(Dialect dialect) {
  switch (dialect) {
    case Dialect::AI:
      return "AI";
    case Dialect::KC:
      return "KC";
    case Dialect::EU:
      return "EU";
  }
  return "";
}

}  // namespace hdas
