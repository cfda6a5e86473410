#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "source/line_reader.h"
#include "source/source_place.h"

namespace hdas {

struct Macro;

// The main source and what is read in place of a line above it, innermost last: the
// files opened by #INCLUDE and the expansions of macros, in any mix. An expansion is a
// line source like a file: its text is the macro's body with the arguments in place.
struct SourceStack {
  static constexpr std::size_t MaxIncludeDepth = 255;
  static constexpr std::size_t MaxExpansionDepth = 32;

  struct Nested {
    SourceText text;
    bool expansion = false;
    // A file's counter of its own numbering; the #INCLUDE line's count step brings it to
    // 0. An expansion has none: its lines count as the line that used the macro.
    int line_count = -1;
    std::size_t file = 0;     // a file's name, or an expansion's body's: dependencies[file - 1]
    SourcePlace opened_at{};  // the #INCLUDE line, or the line that used the macro
    // Expansions only: the body's line read last, counted in its file; the number its
    // lines are listed with (that of the line that began the outermost expansion); the
    // #IF blocks open when it began, which it must leave as they were.
    int body_line = 0;
    int listed_line = 0;
    std::uint16_t if_depth = 0;
    const Macro* macro = nullptr;
  };

  SourceText main;
  std::string main_name;  // the source as named on the command line
  int main_line_count = 0;
  std::vector<Nested> nested;
  // Every #INCLUDE and #INCBIN file opened during the run, by the path opened, in the
  // order first opened, each once; kept across the passes (reset() leaves it). A macro
  // defined in the main source has file 0.
  std::vector<std::string> dependencies;

  // The line being processed, noted by note_line() before it is read: its place (for an
  // expanded line, in the macro's body), the line number the listing and the console
  // show for it (for an expanded line the using line's), whether it comes from an
  // expansion, how many sources were nested then, and the line that opened its source.
  SourcePlace line_place;
  int listed_line = 0;
  bool line_in_expansion = false;
  std::size_t line_depth = 0;
  SourcePlace line_opened_at;

  std::size_t include_depth() const { return include_depth_; }
  std::size_t expansion_depth() const { return nested.size() - include_depth_; }
  SourceText& current() { return nested.empty() ? main : nested.back().text; }
  bool reading_expansion() const { return !nested.empty() && nested.back().expansion; }
  // The name of a place's file: the main source's, or an included file's as opened.
  std::string_view file_name(std::size_t file) const {
    return file == 0 || file > dependencies.size() ? std::string_view(main_name)
                                                   : std::string_view(dependencies[file - 1]);
  }
  // The file of the line noted last, for a directive in it (an expanded line's file is
  // the one its macro was defined in).
  std::string_view line_file_name() const { return file_name(line_place.file); }

  void push_include(Nested file) {
    nested.push_back(std::move(file));
    ++include_depth_;
  }
  void push_expansion(Nested expansion) {
    expansion.expansion = true;
    nested.push_back(std::move(expansion));
  }
  // Closes the innermost source. A finished expansion takes the count step of the line
  // that used the macro, which its lines did not take.
  void pop() {
    const bool expansion = nested.back().expansion;
    nested.pop_back();
    if (!expansion) {
      --include_depth_;
    } else if (nested.empty()) {
      ++main_line_count;
    } else if (!nested.back().expansion) {
      ++nested.back().line_count;
    }
  }
  // Notes the place of the line that the current source gives next.
  void note_line() {
    line_depth = nested.size();
    line_in_expansion = false;
    if (nested.empty()) {
      line_place = {0, main_line_count + 1};
      listed_line = line_place.line;
      line_opened_at = {};
      return;
    }
    Nested& top = nested.back();
    line_opened_at = top.opened_at;
    if (top.expansion) {
      line_place = {top.file, ++top.body_line};
      listed_line = top.listed_line;
      line_in_expansion = true;
    } else {
      line_place = {top.file, top.line_count + 1};
      listed_line = line_place.line;
    }
  }
  // The #INCLUDE lines through which the noted line was reached, innermost first, up to
  // the first expansion (the expansions' own places are told by expansion_chain()). For
  // an expanded line, the #INCLUDE lines that led to its macro's definition. The sources
  // below the line's own stay open while it is processed; its own may close (at its
  // end), which is why the line that opened it is noted with the line.
  std::vector<SourcePlace> inclusion_chain() const;
  // For an expanded line, the lines that used the macros it comes from, innermost first,
  // each with its macro.
  struct Use {
    SourcePlace at;
    const Macro* macro;
  };
  std::vector<Use> expansion_chain() const;
  // Counts one statement of the current source and returns the index of its next line.
  // An expansion's lines are not counted (they all show the using line's number); pop()
  // counts the line that used the macro.
  int advance_line_count() {
    if (nested.empty()) return ++main_line_count;
    Nested& top = nested.back();
    return top.expansion ? top.listed_line - 1 : ++top.line_count;
  }
  // Closes every nested source and clears the counters; the main source stays loaded.
  void reset() {
    nested.clear();
    include_depth_ = 0;
    main_line_count = 0;
    line_place = {};
    listed_line = 0;
    line_in_expansion = false;
    line_depth = 0;
    line_opened_at = {};
  }

 private:
  std::size_t include_depth_ = 0;
};

}  // namespace hdas
