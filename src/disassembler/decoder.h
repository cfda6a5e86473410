#pragma once

// Bytes back into template rows: every row of the opcode (from TemplateTable, indexed by
// opcode) is tried; its layout gives operand values, and the row is kept only when
// encode_row gives exactly the same bytes again.

#include <array>
#include <cstdint>
#include <span>

namespace hdas::dis {

enum class DecodeStatus : std::uint8_t {
  Instruction,  // `row` with `values` (and `jr_sign`) gives the bytes
  NoRow,        // no row gives them; `row` is a row of the opcode when it has any
  CutOff,       // the bytes end before the instruction that they begin
};

struct Decoded {
  DecodeStatus status = DecodeStatus::NoRow;
  std::uint16_t row = 0;
  bool has_row = false;  // NoRow: the opcode has rows (`row` is the first)
  std::array<std::uint16_t, 4> values{};
  // A JR whose byte no target gives (a backward 0, or a distance that passes an end of
  // memory) is written with the offset itself: 1 "+", 2 "-"; the jump value is then the
  // offset.
  std::uint16_t jr_sign = 0;
  std::uint32_t size = 0;  // the bytes of the instruction, padding included; 0 for NoRow
  // NoRow: a row read the bytes, but its jump byte is one that no target gives.
  bool unreachable_jump = false;
  std::uint8_t jump_byte = 0;
  // NoRow in word mode: a row gives the bytes but for its padding byte, which is not 0.
  bool bad_padding = false;
  std::uint8_t padding_byte = 0;
};

// The instruction at the start of `bytes` (the rest of the image or of the code before a
// data region), at `address` (a word address in word mode, where instructions are
// padded to whole words).
Decoded decode(std::span<const std::uint8_t> bytes, std::uint16_t address, bool word_mode);

// The length a row's instruction takes in the image: in word mode an odd length gets
// its padding byte.
std::uint32_t image_length(std::uint8_t row_length, bool word_mode);

}  // namespace hdas::dis
