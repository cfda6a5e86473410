#pragma once

#include <cstddef>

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

}  // namespace hdas
