/*
 * Keeps the stack of sources being read above the main one and tells where the line read last came
 * from. The push functions open a source, next_nested_line() reads from the innermost, and once it
 * reports SourceEnded the caller must call end_source(), which closes the source or starts a
 * block's next repetition. Noting a line records its place, inclusion number and stack depth, from
 * which inclusion_chain() and expansion_chain() later rebuild the way to it.
 */
#include "source/source_stack.h"

#include <algorithm>
#include <utility>

namespace hdas {

void SourceStack::next_nested_line(SourceLine& line) {
  using Kind = SourceLine::Kind;
  SourceText& source = nested_.back().text;
  // Every line of an expanded source ends with LF: it has ended once its text is read.
  if (nested_.back().kind != SourceKind::File && source.cursor >= source.bytes.size()) {
    // Returns before a line is noted, so the recorded place remains that of the line read before.
    line.kind = Kind::SourceEnded;
    line.text = {};
    return;
  }
  note_nested_line();
  const ReadResult read = read_source_line(source, buffer_);
  line.text = buffer_.text();
  line.kind = read == LineOverflow ? Kind::TooLong : Kind::Text;
  if (read == EndOfFile) {
    if (line.text.empty()) {
      line.kind = Kind::SourceEnded;
    } else {
      // An included file's last line is assembled even without a line end; the file then
      // ends with the next read, also when a 0x1A ended the line before the real end. (In
      // the main source reading goes on after a 0x1A.)
      source.cursor = source.bytes.size();
    }
  }
}

void SourceStack::end_source() {
  Nested& top = nested_.back();
  // With a count of 3 the index goes 0, 1, 2; at 2 the test 3 < 3 fails and the block is closed.
  if (top.kind == SourceKind::Repetition && top.repetition + 1 < top.repeat->count) {
    const std::string text = top.repeat->repetition_text(++top.repetition);
    top.text.bytes.assign(text.begin(), text.end());
    // The cursor stands at the end of the previous repetition; without the rewind the new text
    // would look finished at once.
    top.text.rewind();
    top.body_line = top.opened_at.line;
    return;
  }
  // Read before pop_back(), which leaves `top` dangling.
  const bool expanded = top.kind != SourceKind::File;
  nested_.pop_back();
  if (!expanded) {
    --include_depth_;
  } else if (nested_.empty()) {
    // The count step goes to the source that is now innermost. If that is itself expanded, nothing
    // is counted, as it has no numbering of its own.
    ++main_line_count_;
  } else if (nested_.back().kind == SourceKind::File) {
    ++nested_.back().line_count;
  }
}

void SourceStack::push_include(Nested file) {
  file.kind = SourceKind::File;
  // Entries stay when the file is closed, so the numbers keep their meaning. If the main source
  // includes A and A includes B, A gets number 1 with outer 0 and B number 2 with outer 1.
  inclusions_.push_back({file.opened_at, line_in_expansion ? 0 : line_inclusion_});
  file.inclusion = static_cast<std::uint32_t>(inclusions_.size());
  nested_.push_back(std::move(file));
  ++include_depth_;
}

void SourceStack::push_expansion(Nested expansion) {
  expansion.kind = SourceKind::Expansion;
  nested_.push_back(std::move(expansion));
}

void SourceStack::push_repetition(Nested block) {
  block.kind = SourceKind::Repetition;
  // Must be asked before the block is pushed, while the innermost source is still the one that
  // holds the #ENDR.
  if (reading_expansion()) {
    block.macro = nested_.back().macro;
  } else {
    block.inclusion = line_inclusion_;
  }
  const std::string text = block.repeat->repetition_text(0);
  block.text.bytes.assign(text.begin(), text.end());
  block.body_line = block.opened_at.line;
  nested_.push_back(std::move(block));
}

void SourceStack::exit_expansion() {
  Nested& top = nested_.back();
  top.text.cursor = top.text.bytes.size();
  // Moves to the last repetition so that end_source() finds none left: a count of 5 gives 4. The
  // count is at least 1, since end_repeat_block() drops empty blocks.
  if (top.repeat) top.repetition = top.repeat->count - 1U;
}

void SourceStack::note_nested_line() {
  line_depth_ = nested_.size();
  line_in_expansion = false;
  Nested& top = nested_.back();
  if (top.kind != SourceKind::File) {
    line_place = {top.file, ++top.body_line};
    listed_line = top.listed_line;
    line_in_expansion = true;
    line_inclusion_ = 0;
  } else {
    line_place = {top.file, top.line_count + 1};
    listed_line = line_place.line;
    line_inclusion_ = top.inclusion;
  }
}

void SourceStack::note_opening_line(const LinePlace& opening) {
  line_place = opening.at;
  line_inclusion_ = opening.inclusion;
  // Set anew because the end of an expanded source notes no line, and the old depth may belong to
  // a file closed since.
  line_depth_ = nested_.size();
  // Only an expanded line has no #INCLUDE chain of its own, the main source aside.
  line_in_expansion =
      opening.inclusion == 0 && !nested_.empty() && nested_.back().kind != SourceKind::File;
}

std::vector<SourcePlace> SourceStack::inclusion_chain() const {
  if (!line_in_expansion) return inclusion_chain(line_inclusion_);
  // An expanded line was noted with at least one source open, so this does not wrap. Its own
  // source may have ended since, which the next test catches.
  const std::size_t own = line_depth_ - 1;
  if (own >= nested_.size()) return {};
  if (nested_[own].macro != nullptr) return nested_[own].macro->included_from;
  return inclusion_chain(nested_[own].inclusion);
}

std::vector<SourcePlace> SourceStack::inclusion_chain(std::uint32_t inclusion) const {
  std::vector<SourcePlace> chain;
  // Numbers are index + 1, and `outer` names an entry made earlier, so the walk goes down and ends
  // at 0.
  for (; inclusion != 0 && inclusion <= inclusions_.size();
       inclusion = inclusions_[inclusion - 1].outer) {
    chain.push_back(inclusions_[inclusion - 1].at);
  }
  return chain;
}

std::vector<SourceStack::Use> SourceStack::expansion_chain() const {
  std::vector<Use> chain;
  if (!line_in_expansion) return chain;
  // Starts at the line's own source, not at one pushed after it. For a third repetition inside a
  // macro used in a file, this gives the #REPT line with 3, then the macro's use, and stops at the
  // file.
  for (std::size_t k = std::min(line_depth_, nested_.size()); k-- > 0;) {
    const Nested& source = nested_[k];
    if (source.kind == SourceKind::File) break;
    if (source.kind == SourceKind::Repetition) {
      chain.push_back({source.opened_at, nullptr, source.repetition + 1});
    } else {
      chain.push_back({source.opened_at, source.macro});
    }
  }
  return chain;
}

void SourceStack::reset() {
  nested_.clear();
  include_depth_ = 0;
  main_line_count_ = 0;
  // Inclusion numbers start again from 1, so a LinePlace from before the reset no longer names its
  // own chain.
  inclusions_.clear();
  line_inclusion_ = 0;
  line_depth_ = 0;
  line_place = {};
  listed_line = 0;
  line_in_expansion = false;
  main.rewind();
}

void SourceStack::close_all() {
  reset();
  main = SourceText{};
}

}  // namespace hdas
