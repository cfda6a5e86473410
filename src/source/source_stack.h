#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "source/line_reader.h"
#include "source/source_place.h"

namespace hdas {

// The main source and the included files open above it, innermost last.
struct SourceStack {
  static constexpr std::size_t MaxIncludeDepth = 255;

  // An included source with the line counter of its own numbering.
  struct Include {
    SourceText text;
    int line_count = -1;  // the #INCLUDE line's count step brings it to 0
    std::size_t file = 0;  // its name: dependencies[file - 1]
    SourcePlace included_from{};  // the #INCLUDE line that opened it
  };

  SourceText main;
  std::string main_name;  // the source as named on the command line
  int main_line_count = 0;
  std::vector<Include> includes;
  // Every #INCLUDE and #INCBIN file opened during the run, by the path opened, in the
  // order first opened, each once; kept across the passes (reset() leaves it).
  std::vector<std::string> dependencies;

  // The line being processed, noted by note_line() before it is read: its place, how
  // many include files were open then, and the #INCLUDE line that opened its file.
  SourcePlace line_place;
  std::size_t line_depth = 0;
  SourcePlace line_included_from;

  std::size_t include_depth() const { return includes.size(); }
  SourceText& current() { return includes.empty() ? main : includes.back().text; }
  // The name of a place's file: the main source's, or an included file's as opened.
  std::string_view file_name(std::size_t file) const {
    return file == 0 || file > dependencies.size() ? std::string_view(main_name)
                                                   : std::string_view(dependencies[file - 1]);
  }
  std::string_view current_name() const {
    return file_name(includes.empty() ? 0 : includes.back().file);
  }
  // Notes the place of the line that the current file gives next.
  void note_line() {
    line_depth = includes.size();
    if (includes.empty()) {
      line_place = {0, main_line_count + 1};
      line_included_from = {};
    } else {
      const Include& top = includes.back();
      line_place = {top.file, top.line_count + 1};
      line_included_from = top.included_from;
    }
  }
  // The #INCLUDE lines through which the noted line was reached, innermost first. The
  // files below the line's own stay open while it is processed; its own may close (at
  // its end), which is why its #INCLUDE line is noted with the line.
  std::vector<SourcePlace> inclusion_chain() const {
    std::vector<SourcePlace> chain;
    if (line_depth == 0) return chain;
    chain.push_back(line_included_from);
    for (std::size_t k = line_depth - 1; k-- > 0;) {
      if (k < includes.size()) chain.push_back(includes[k].included_from);
    }
    return chain;
  }
  // Counts one statement of the current file and returns the index of the next line.
  int advance_line_count() {
    return includes.empty() ? ++main_line_count : ++includes.back().line_count;
  }
  // Closes every include file and clears the counters; the main source stays loaded.
  void reset() {
    includes.clear();
    main_line_count = 0;
    line_place = {};
    line_depth = 0;
    line_included_from = {};
  }
};

}  // namespace hdas
