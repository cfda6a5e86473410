#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "source/line_reader.h"

namespace hdas {

// The main source and the included files open above it, innermost last.
struct SourceStack {
  static constexpr std::size_t MaxIncludeDepth = 255;

  // An included source with the line counter of its own numbering.
  struct Include {
    SourceText text;
    int line_count = -1;  // the #INCLUDE line's count step brings it to 0
  };

  SourceText main;
  int main_line_count = 0;
  std::vector<Include> includes;
  // Every #INCLUDE and #INCBIN file opened during the run, as written, in the order first
  // opened, each once; kept across the passes (reset() leaves it).
  std::vector<std::string> dependencies;

  std::size_t include_depth() const { return includes.size(); }
  SourceText& current() { return includes.empty() ? main : includes.back().text; }
  // Counts one statement of the current file and returns the index of the next line.
  int advance_line_count() {
    return includes.empty() ? ++main_line_count : ++includes.back().line_count;
  }
  // Closes every include file and clears the counters; the main source stays loaded.
  void reset() {
    includes.clear();
    main_line_count = 0;
  }
};

}  // namespace hdas
