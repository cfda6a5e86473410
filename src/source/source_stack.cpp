/*
 * Rebuilds how reading reached the noted line, from what note_line() recorded and the sources
 * still open.
 */
#include "source/source_stack.h"

#include "source/macro_table.h"

namespace hdas {

std::vector<SourcePlace> SourceStack::inclusion_chain() const {
  std::vector<SourcePlace> chain;
  if (line_depth == 0) return chain;
  if (line_in_expansion) {
    const std::size_t own = line_depth - 1;
    if (own < nested.size() && nested[own].macro != nullptr)
      return nested[own].macro->included_from;
    return chain;
  }
  chain.push_back(line_opened_at);
  // Starts below the line's own source, whose opening line is already in the chain and which may
  // have closed since.
  for (std::size_t k = line_depth - 1; k-- > 0;) {
    if (k >= nested.size()) continue;
    if (nested[k].expansion) break;
    chain.push_back(nested[k].opened_at);
  }
  return chain;
}

std::vector<SourceStack::Use> SourceStack::expansion_chain() const {
  std::vector<Use> chain;
  if (!line_in_expansion) return chain;
  // Counts from line_depth, so a source pushed after the line was noted is left out.
  for (std::size_t k = std::min(line_depth, nested.size()); k-- > 0;) {
    if (!nested[k].expansion) break;
    chain.push_back({nested[k].opened_at, nested[k].macro});
  }
  return chain;
}

}  // namespace hdas
