#pragma once

#include <array>
#include <cstdint>

#include "source/source_place.h"

namespace hdas {

// The #IF blocks open in a pass, and whether its lines are assembled or skipped. Each pass
// starts it afresh.
class ConditionStack {
 public:
  // At most 254 blocks are open at once; the #IF that would open the 255th is refused.
  static constexpr std::uint16_t MaxDepth = 254;

  bool skipping() const { return state_ != Assembling; }
  // Skipping began on the line just handled (an #IF whose condition is 0, or an #ELSE that
  // ends a true branch): that line is still listed, the skipped lines after it are not.
  bool skipping_began() const { return state_ == SkippingBegins; }
  std::uint16_t depth() const { return depth_; }
  bool full() const { return depth_ >= MaxDepth; }
  // The #IF line of the innermost open block (depth() is not 0).
  const LinePlace& innermost() const { return places_[depth_ - 1]; }

  // As each line begins: a skipped stretch whose first line has been handled goes on.
  void begin_line() {
    if (state_ == SkippingBegins) state_ = Skipping;
  }
  // #IF (not full()): a block inside a skipped one is skipped whatever its condition.
  void open(bool condition, const LinePlace& at) {
    saved_[depth_] = state_;
    places_[depth_] = at;
    ++depth_;
    if (state_ == Assembling && !condition) state_ = SkippingBegins;
  }
  // #ELSE of the innermost block (depth() is not 0): switches between assembling and
  // skipping, unless the enclosing block is skipped.
  void flip() {
    if (saved_[depth_ - 1] != Assembling) return;
    state_ = state_ == Assembling ? SkippingBegins : Assembling;
  }
  // #ENDIF (depth() is not 0): the state before the block's #IF comes back.
  void close() {
    --depth_;
    state_ = saved_[depth_];
  }

 private:
  enum State : std::uint8_t { Assembling, SkippingBegins, Skipping };

  State state_ = Assembling;
  std::uint16_t depth_ = 0;
  std::array<State, MaxDepth> saved_{};
  std::array<LinePlace, MaxDepth> places_{};
};

}  // namespace hdas
