#pragma once

#include <cstddef>
#include <cstdint>

namespace hdas {

// Where a line stands: its file and its number within that file, the number the listing
// shows for it (the end of a file is the line one past its last). `file` is 0 for the
// main source and k for the k-th name of SourceStack::dependencies, so a place stays
// valid after its file has been closed.
struct SourcePlace {
  std::size_t file = 0;
  int line = 0;

  friend bool operator==(const SourcePlace&, const SourcePlace&) = default;
};

// A line of a file with the #INCLUDE lines that led to it: `inclusion` names them for
// SourceStack::inclusion_chain() for the rest of the pass, also once their files have
// been closed (0: the main source, which no line includes).
struct LinePlace {
  SourcePlace at;
  std::uint32_t inclusion = 0;
};

}  // namespace hdas
