#include "disassembler/decoder.h"

#include <algorithm>

#include "hd61700/encoder.h"
#include "hd61700/layout_reader.h"
#include "hd61700/layouts.h"
#include "hd61700/operand_kind.h"
#include "hd61700/templates.h"

namespace hdas::dis {
namespace {

constexpr std::size_t Longest = 4;  // the longest instruction, padded or not

enum class Fit : std::uint8_t { Same, Differs, JumpOnly };

// Whether the row encodes `values` into `bytes` again: Same, or JumpOnly when only the
// jump byte comes out differently (or the distance is refused).
Fit encodes_back(std::uint16_t row, const ReadOperands& read,
                 const std::array<std::uint16_t, 4>& values, std::uint16_t jr_sign,
                 std::span<const std::uint8_t> bytes, std::uint16_t address, std::uint32_t length,
                 bool word_mode) {
  EncodeRequest request;
  request.template_index = row;
  request.address = address;
  request.byte_count = length;
  request.values = values;
  request.jr_sign = jr_sign;
  request.word_mode = word_mode;
  std::array<std::uint8_t, 256> encoded{};
  const Error e = encode_row(TemplateTable[row], request, encoded);
  bool others_same = true;
  bool jump_same = true;
  // The jump byte is judged apart from the rest, so that a wrong distance can be told from a wrong
  // instruction.
  for (std::size_t b = 0; b < length; ++b) {
    const bool same = encoded[b] == bytes[b];
    if (read.has_jump && b == read.jump_position) {
      jump_same = same;
    } else {
      others_same = others_same && same;
    }
  }
  if (e == Ok && others_same && jump_same) return Fit::Same;
  if (read.has_jump && others_same && (e == Ok || e == JumpAddressOver)) return Fit::JumpOnly;
  return Fit::Differs;
}

// Whether every register number among the values is one of $0 to $31: a layout may have
// room for more.
bool registers_exist(const InsnTemplate& row, const std::array<std::uint16_t, 4>& values) {
  for (std::size_t k = 0; k < 4; ++k) {
    if (register_operand(row, k) && values[k] > 31) return false;
  }
  return true;
}

}  // namespace

std::uint32_t image_length(std::uint8_t row_length, bool word_mode) {
  // In word mode an odd length gains a byte: 3 becomes 4, while 4 stays 4.
  return word_mode && row_length % 2 != 0 ? row_length + 1u : row_length;
}

Decoded decode(std::span<const std::uint8_t> bytes, std::uint16_t address, bool word_mode) {
  Decoded out;
  if (bytes.empty()) return out;
  // Bytes past the end read as zeros, so that a cut-off instruction can still be named.
  std::array<std::uint8_t, Longest> window{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), Longest), window.begin());
  const RowRange rows = rows_with_opcode(bytes[0]);
  out.has_row = rows.count != 0;
  out.row = rows.first;
  bool cut_off = false;
  for (std::uint16_t r = rows.first; r < rows.first + rows.count; ++r) {
    const InsnTemplate& row = TemplateTable[r];
    const std::uint32_t length = image_length(row.length, word_mode);
    if (length > bytes.size()) {
      // Cut off where a longer row could begin with the bytes there are; named by the first.
      if (bytes.size() < 2 || second_byte_fits(row, bytes[1])) {
        if (!cut_off) out.row = r;
        cut_off = true;
      }
      continue;
    }
    if (!second_byte_fits(row, window[1])) continue;
    const ReadOperands read = read_operands(row, window, address, length, word_mode);
    if (!registers_exist(row, read.values)) continue;
    Fit fit = encodes_back(r, read, read.values, 0, window, address, length, word_mode);
    std::array<std::uint16_t, 4> values = read.values;
    std::uint16_t jr_sign = 0;
    if (fit == Fit::JumpOnly) {
      // JR with the offset itself: "JR -0", "JR +100".
      const AddressOperand jump = address_operand(row, word_mode);
      if (jump.relative && !jump.tail) {
        jr_sign = (read.jump_byte & 0x80) != 0 ? 2 : 1;
        values[jump.operand] = read.jump_byte & 0x7F;
        fit = encodes_back(r, read, values, jr_sign, window, address, length, word_mode);
      }
    }
    if (fit == Fit::Same) {
      out.status = DecodeStatus::Instruction;
      out.row = r;
      out.values = values;
      out.jr_sign = jr_sign;
      out.size = length;
      out.unreachable_jump = false;
      return out;
    }
    if (fit == Fit::JumpOnly && !out.unreachable_jump) {
      out.unreachable_jump = true;
      out.jump_byte = read.jump_byte;
      out.row = r;
      out.values = values;
    }
    if (const int pad = padding_position(row);
        word_mode && pad >= 0 && window[pad] != 0 && !out.bad_padding && !out.unreachable_jump) {
      std::array<std::uint8_t, Longest> padded = window;
      padded[static_cast<std::size_t>(pad)] = 0;
      const ReadOperands again = read_operands(row, padded, address, length, word_mode);
      if (registers_exist(row, again.values) &&
          encodes_back(r, again, again.values, 0, padded, address, length, word_mode) ==
              Fit::Same) {
        out.bad_padding = true;
        out.padding_byte = window[pad];
        out.row = r;
        out.values = again.values;
      }
    }
  }
  if (cut_off && !out.unreachable_jump && !out.bad_padding) {
    out.status = DecodeStatus::CutOff;
    out.size = static_cast<std::uint32_t>(bytes.size());
  }
  return out;
}

}  // namespace hdas::dis
