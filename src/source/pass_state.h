#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hd61700/instruction_set.h"
#include "source/line_reader.h"

namespace hdas {

// A NAME=VALUE definition of the command line.
struct SetSymbol {
  std::string name;        // 0 to 16 characters
  std::string value_text;  // 0 to 16 characters; a leading "0x" is stored as "&H"
};

// State that each pass starts afresh.
struct PassState {
  // 0 to 65536: kept wider than 16 bits so that a program which fills the last byte of
  // memory ends at 65536 instead of wrapping to 0. Printed addresses are its low 16 bits.
  std::uint32_t location_counter = 0;
  std::uint16_t start_address = 0;  // the first ORG's address
  std::uint16_t execute_address = 0;
  bool org_seen = false;
  bool start_given = false;
  bool level_flag = true;
  Dialect current_dialect = Dialect::AI;
  bool nolist_active = false;
  bool eject_pending = false;
  // Conditional assembly: 0 assembles; 1 skipping began on the line just processed
  // (still listed); 2 skipping.
  std::uint8_t skip_state = 0;
  std::uint16_t if_depth = 0;
  std::array<std::uint8_t, 255> condition_stack{};
};

// An included source with the line counter of its own numbering.
struct IncludeFile {
  SourceText text;
  int line_count = -1;  // the #INCLUDE line's count step brings it to 0
};

// The main source and the included files open above it, innermost last.
struct SourceStack {
  static constexpr std::size_t MaxIncludeDepth = 255;

  SourceText main;
  int main_line_count = 0;
  std::vector<IncludeFile> includes;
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
