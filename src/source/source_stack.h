#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "source/line_reader.h"
#include "source/macro_table.h"
#include "source/source_place.h"

namespace hdas {

// What the source stack hands out: the next line of the innermost source, or the news
// that a source has no line left.
struct SourceLine {
  enum class Kind : std::uint8_t {
    Text,     // a line, `text`, without its line end
    TooLong,  // 256 bytes without a line end
    // The innermost source above the main one has no line left; it stays open until
    // end_source() closes it.
    SourceEnded,
    MainEnded,  // the main source has no line left: the pass is complete
  };
  Kind kind = Kind::Text;
  std::string_view text;  // valid until the next read
};

// The main source and what is read in place of a line above it, innermost last: the
// files opened by #INCLUDE, the expansions of macros and the repetitions of #REPT blocks,
// in any mix. An expansion is a line source like a file: its text is the macro's body
// with the arguments in place; a repeat block's text is its lines with the repetition's
// index in place, once for each repetition. Reading goes through next_line(), and every
// source ends through end_source().
class SourceStack {
 public:
  static constexpr std::size_t MaxIncludeDepth = 255;
  static constexpr std::size_t MaxExpansionDepth = 32;

  // Expansion and Repetition are the expanded kinds: their lines are listed with "+".
  enum class SourceKind : std::uint8_t { File, Expansion, Repetition };

  struct Nested {
    SourceText text;
    SourceKind kind = SourceKind::File;
    // A file's counter of its own numbering; the #INCLUDE line's count step brings it to
    // 0. An expanded source has none: its lines count as the line that began it.
    int line_count = -1;
    // A file's name, or the one of the file its lines stand in: dependencies[file - 1].
    std::size_t file = 0;
    // The #INCLUDE line, the line that used the macro, or the #REPT line.
    SourcePlace opened_at{};
    // Expanded sources only: the line read last, counted in its file; the number its
    // lines are listed with (that of the line that began the outermost expanded source);
    // the #IF blocks open when it began (its repetition, for a repeat block), which it must
    // leave as they were.
    int body_line = 0;
    int listed_line = 0;
    std::uint16_t if_depth = 0;
    // The macro whose body holds the lines (of a repeat block, the one it stands in, if
    // any); and the #INCLUDE lines that led to a file or to a repeat block in a file.
    const Macro* macro = nullptr;
    std::uint32_t inclusion = 0;
    // Repeat blocks only: the block, and the repetition being read (from 0).
    std::shared_ptr<const RepeatBlock> repeat;
    unsigned repetition = 0;
  };

  SourceText main;
  std::string main_name;  // the source as named on the command line
  // Every #INCLUDE and #INCBIN file opened during the run, by the path opened, in the
  // order first opened, each once; kept across the passes (reset() leaves it). A macro
  // defined in the main source has file 0.
  std::vector<std::string> dependencies;

  // The line read last (for a source's end, the line one past its last; the end of an
  // expansion notes no line): its place (for an expanded line, in the macro's body), the
  // line number the listing and the console show for it (for an expanded line the using
  // line's), and whether it comes from an expansion.
  SourcePlace line_place;
  int listed_line = 0;
  bool line_in_expansion = false;

  // The next line of the innermost source. (Written into the caller's record: a record
  // returned by value is put together in pieces and read back whole, which costs a
  // processor a stall on every line.) A line of the main source, by far the most common,
  // is read here; the rest in next_nested_line().
  void next_line(SourceLine& line) {
    if (!nested_.empty()) return next_nested_line(line);
    line_depth_ = 0;
    line_in_expansion = false;
    line_inclusion_ = 0;
    line_place = {0, main_line_count_ + 1};
    listed_line = line_place.line;
    const ReadResult read = read_source_line(main, buffer_);
    line.text = buffer_.text();
    line.kind = read == LineOverflow                     ? SourceLine::Kind::TooLong
                : read == EndOfFile && line.text.empty() ? SourceLine::Kind::MainEnded
                                                         : SourceLine::Kind::Text;
  }
  // Closes the innermost source once next_line() has found it ended. A finished expanded
  // source takes the count step of the line that began it (the using line, #ENDR), which
  // its lines did not take. A repeat block with repetitions left is not closed: its next
  // repetition is read next.
  void end_source();
  // #EXITM: the innermost expanded source has no line left, a repeat block no repetition
  // either; the next read finds it ended.
  void exit_expansion();
  // The innermost source above the main one (there is one).
  const Nested& innermost() const { return nested_.back(); }

  // A file opened by the line read last; its lines are read next.
  void push_include(Nested file);
  // The expansion of a macro used by the line read last; its lines are read next.
  void push_expansion(Nested expansion);
  // A repeat block (not empty, with repetitions) whose #ENDR is the line read last; its
  // first repetition is read next. Its lines stand where its #REPT line stands.
  void push_repetition(Nested block);

  std::size_t include_depth() const { return include_depth_; }
  std::size_t expansion_depth() const { return nested_.size() - include_depth_; }
  // The innermost source is an expansion or a repeat block.
  bool reading_expansion() const {
    return !nested_.empty() && nested_.back().kind != SourceKind::File;
  }
  // The #IF blocks open when the innermost expanded source (or its repetition) began
  // (reading_expansion()).
  std::uint16_t expansion_if_depth() const { return nested_.back().if_depth; }

  // The name of a place's file: the main source's, or an included file's as opened.
  std::string_view file_name(std::size_t file) const {
    return file == 0 || file > dependencies.size() ? std::string_view(main_name)
                                                   : std::string_view(dependencies[file - 1]);
  }
  // The file of the line read last, for a directive in it (an expanded line's file is the
  // one its macro was defined in).
  std::string_view line_file_name() const { return file_name(line_place.file); }
  // The line read last with the #INCLUDE lines that led to it (for an expanded line, no
  // inclusion: see inclusion_chain()).
  LinePlace line() const { return {line_place, line_inclusion_}; }
  // A source that ends inside a block is reported at the block's first line: `opening`, a
  // line of the innermost source or of a file it included (or, with none open, of a file),
  // becomes the line read last for the report. The listed number stays the end's.
  void note_opening_line(const LinePlace& opening);

  // The #INCLUDE lines through which the line read last was reached, innermost first, up
  // to the first expansion (the expansions' own places are told by expansion_chain()).
  // For an expanded line, the #INCLUDE lines that led to its macro's definition.
  std::vector<SourcePlace> inclusion_chain() const;
  // The #INCLUDE lines that a LinePlace's `inclusion` names, innermost first; valid for
  // the whole pass.
  std::vector<SourcePlace> inclusion_chain(std::uint32_t inclusion) const;
  // For an expanded line, the lines that began the expanded sources it comes from,
  // innermost first: the line that used a macro, with the macro; the #REPT line of a repeat
  // block, with the repetition read (from 1) and no macro.
  struct Use {
    SourcePlace at;
    const Macro* macro;
    unsigned repetition = 0;
  };
  std::vector<Use> expansion_chain() const;

  // Counts one statement of the current source and returns the index of its next line.
  // An expanded source's lines are not counted (they all show the number of the line that
  // began it); end_source() counts that line.
  int advance_line_count() {
    if (nested_.empty()) return ++main_line_count_;
    Nested& top = nested_.back();
    return top.kind != SourceKind::File ? top.listed_line - 1 : ++top.line_count;
  }
  // Closes every nested source and clears the counters; the main source stays loaded and
  // is read again from its start.
  void reset();
  // Closes every source, the main one too.
  void close_all();

 private:
  // An #INCLUDE line, and the inclusion of the file that holds it (0: none further, for
  // the main source and for a line of an expansion, where the chain stops).
  struct Inclusion {
    SourcePlace at;
    std::uint32_t outer = 0;
  };

  // next_line() while a source above the main one is read.
  void next_nested_line(SourceLine& line);
  // Notes the place of the line that the innermost nested source gives next.
  void note_nested_line();

  int main_line_count_ = 0;
  std::vector<Nested> nested_;
  std::size_t include_depth_ = 0;
  // The #INCLUDE lines met in this pass, in order; an Inclusion's number is its index + 1.
  std::vector<Inclusion> inclusions_;
  std::uint32_t line_inclusion_ = 0;
  // How many sources were nested when the line read last was noted: the line's own source
  // and the ones below it stay open while it is processed, unless its own has ended.
  std::size_t line_depth_ = 0;
  LineBuffer buffer_;  // where a line that is not seen in place is put together
};

}  // namespace hdas
