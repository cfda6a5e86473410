/*
 * Measures how far apart two names are and picks the closest from a list. Both look-ups call
 * edit_distance for the candidates: closest_names ranks the whole list, while nearest_name keeps a
 * running best and stops at an exact match.
 */
#include "hd61700/suggestions.h"

#include <algorithm>
#include <utility>

namespace hdas {

std::size_t edit_distance(std::string_view a, std::string_view b) {
  // Three rows of the table: the one before the last, the last and the current.
  std::vector<std::size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
  // Turning an empty prefix into j characters takes j insertions; with an empty `a` this row is
  // the result.
  for (std::size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + cost});
      // A swap of neighbours: "LDI" and "LID" are 1 apart, not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
    }
    // The current row becomes `last`, and the oldest becomes scratch space that the next round
    // overwrites.
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[b.size()];
}

std::vector<std::string> closest_names(std::string_view name, std::span<const std::string> names,
                                       std::size_t limit) {
  std::vector<std::pair<std::size_t, std::string>> ranked;
  for (const std::string& n : names) ranked.emplace_back(edit_distance(name, n), n);
  // Pairs sort by distance first and then by name, which gives the alphabetical order among
  // equals.
  std::sort(ranked.begin(), ranked.end());
  std::vector<std::string> out;
  for (const auto& [distance, n] : ranked) {
    if (out.size() >= limit || distance > ranked.front().first) break;
    out.push_back(n);
  }
  return out;
}

std::optional<std::string> nearest_name(std::string_view name,
                                        std::span<const std::string_view> names,
                                        std::size_t within) {
  std::optional<std::string> best;
  // One more than allowed, so that the strict comparison below accepts a distance of `within` and
  // keeps the first of equals.
  std::size_t best_distance = within + 1;
  for (const std::string_view n : names) {
    const std::size_t distance = edit_distance(name, n);
    if (distance == 0) return std::nullopt;
    if (distance < best_distance) {
      best_distance = distance;
      best = std::string(n);
    }
  }
  return best;
}

}  // namespace hdas
