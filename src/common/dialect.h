#pragma once

#include <array>
#include <cstdint>
#include <optional>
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

// The dialect a command line names: "ai", "kc" or "eu" in small or in capital letters
// ("AI", not "Ai"); nothing for any other text.
constexpr std::optional<Dialect> dialect_named(std::string_view name) {
  for (const Dialect d : Dialects) {
    const std::string_view upper = dialect_name(d);
    const char lower[] = {static_cast<char>(upper[0] + ('a' - 'A')),
                          static_cast<char>(upper[1] + ('a' - 'A'))};
    if (name == upper || name == std::string_view(lower, 2)) return d;
  }
  return std::nullopt;
}

// The assembler's dialect options: "/ai", "/kc", "/eu" (or "/AI", ...).
constexpr std::optional<Dialect> dialect_option(std::string_view argument) {
  if (!argument.starts_with('/')) return std::nullopt;
  return dialect_named(argument.substr(1));
}

}  // namespace hdas
