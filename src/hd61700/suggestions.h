#pragma once

// Names near a name, for "did you mean": the edit distance and the nearest of a list.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hdas {

// Edit distance of two upper-case names: insertions, deletions, substitutions and swaps
// of neighbours each count 1.
std::size_t edit_distance(std::string_view a, std::string_view b);

// The names nearest to `name` (upper case), nearest first and alphabetically among
// equals; `limit` of them at most, all at the smallest distance.
std::vector<std::string> closest_names(std::string_view name, std::span<const std::string> names,
                                       std::size_t limit);

// The first of `names` nearest to `name` when it is at most `within` edits away; nothing
// when none is that close or `name` is one of them.
std::optional<std::string> nearest_name(std::string_view name,
                                        std::span<const std::string_view> names,
                                        std::size_t within);

}  // namespace hdas
