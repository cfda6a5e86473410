/*
 * Turns a matched row and its operand values into instruction bytes. encode_instruction finds the
 * row, and encode_row writes the opcode and calls the function generated for the row's layout
 * number. That function checks the ranges, merges the fields and sets the jump byte. Since fields
 * are ORed in, the buffer must hold zeros on entry.
 */
#include "hd61700/encoder.h"

#include <utility>

#include "hd61700/layouts.h"

namespace hdas {
namespace {

using Bytes = std::array<std::uint8_t, 256>;

std::uint8_t lo(std::uint16_t value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}

std::uint8_t hi(std::uint16_t value) {
  return static_cast<std::uint8_t>(value >> 8);
}

// JR may give its offset itself: "JR +5", "JR -5"; every other jump byte is measured.
Error jump_byte(const Layout& layout, const EncodeRequest& request, std::uint16_t value,
                std::uint8_t& byte) {
  if (layout.offset_allowed && request.jr_sign != 0) {
    // Bit 7 of the jump byte holds the direction, which leaves seven bits for the distance. With a
    // sign of 2, "JR -5" gives 85h; "JR +5" gives 05h.
    if (value >= 128) return JumpAddressOver;
    byte = static_cast<std::uint8_t>(request.jr_sign == 2 ? value | 0x80 : value);
    return Ok;
  }
  RelativeJump jump;
  const Error e =
      relative_offset(value, request.address, request.byte_count, request.word_mode, jump);
  if (e != Ok) return e;
  byte = static_cast<std::uint8_t>(jump.offset | jump.direction);
  return Ok;
}

// The encoder of one layout, made from its fields at compile time: the range checks of
// every field first, then the row's bits and each field ORed into its byte, the jump byte
// last.
template <std::size_t N>
struct LayoutEncoder {
  static constexpr const Layout& layout = Layouts[N];

  template <std::size_t K>
  static bool in_range(const std::array<std::uint16_t, 4>& v) {
    // Places without a limit of their own, such as registers, words, jumps and unused fields, fall
    // through to true.
    constexpr Place place = layout.fields[K].place;
    if constexpr (place == Place::Imm5) return v[K] < 32;
    if constexpr (place == Place::Byte) return v[K] < 256;
    if constexpr (place == Place::Count) return v[K] >= 2 && v[K] <= 8;
    return true;
  }

  template <std::size_t K>
  static void place(const InsnTemplate& row, const EncodeRequest& request, Bytes& bytes) {
    constexpr Field f = layout.fields[K];
    const std::uint16_t value = request.values[K];
    std::uint8_t& byte = bytes[position(layout, f.at, request.word_mode)];
    if constexpr (f.place == Place::Register) {
      // A register that the row names through SX, SY or SZ is in its bits already.
      if (specific_number(row.operands[K]) < 0) byte |= lo(value);
    } else if constexpr (f.place == Place::Imm5 || f.place == Place::Byte) {
      byte |= lo(value);
    } else if constexpr (f.place == Place::Count) {
      // The range check has limited the count to 2 to 8, so the product fits bits 5 to 7: 2 gives
      // 20h and 8 gives E0h.
      byte |= static_cast<std::uint8_t>((value - 1) * 32);
    } else if constexpr (f.place == Place::Word) {
      byte |= lo(value);
      bytes[position(layout, static_cast<std::uint8_t>(f.at + 1), request.word_mode)] |= hi(value);
    }
  }

  // The -1 for a layout without a jump lets encode() leave out the jump step at compile time.
  static constexpr int jump_operand() {
    for (std::size_t k = 0; k < 4; ++k) {
      if (layout.fields[k].place == Place::Jump) return static_cast<int>(k);
    }
    return -1;
  }

  static Error encode(const InsnTemplate& row, const EncodeRequest& request, Bytes& bytes) {
    const std::array<std::uint16_t, 4>& v = request.values;
    if (!(in_range<0>(v) && in_range<1>(v) && in_range<2>(v) && in_range<3>(v))) {
      return OperandRangeOver;
    }
    // The fixed bits are assigned, so they must come before the fields that are ORed into the same
    // byte.
    if (row.length > 1) bytes[1] = row.bits;
    place<0>(row, request, bytes);
    place<1>(row, request, bytes);
    place<2>(row, request, bytes);
    place<3>(row, request, bytes);
    if constexpr (constexpr int k = jump_operand(); k >= 0) {
      std::uint8_t byte = 0;
      if (const Error e = jump_byte(layout, request, v[k], byte); e != Ok) return e;
      bytes[position(layout, layout.fields[k].at, request.word_mode)] = byte;
    }
    return Ok;
  }
};

using LayoutEncoderFunction = Error (*)(const InsnTemplate&, const EncodeRequest&, Bytes&);

// Element N is the encoder of layout N, so the table follows Layouts by itself when a layout is
// added.
constexpr auto LayoutEncoders = []<std::size_t... N>(std::index_sequence<N...>) {
  return std::array<LayoutEncoderFunction, LayoutCount>{&LayoutEncoder<N>::encode...};
}
(std::make_index_sequence<LayoutCount>{});

}  // namespace

Error encode_row(const InsnTemplate& row, const EncodeRequest& request, Bytes& bytes) {
  bytes[0] = row.opcode;
  // The layout number indexes the function table below and must be checked first.
  if (row.encoding >= LayoutCount) return OperationTypeMismatch;
  return LayoutEncoders[row.encoding](row, request, bytes);
}

Error encode_instruction(const EncodeRequest& request, std::array<std::uint8_t, 256>& bytes) {
  // A request for no bytes succeeds and leaves the buffer untouched, whatever its template index.
  if (request.byte_count == 0) return Ok;
  if (request.template_index >= TemplateCount) return OperationTypeMismatch;
  return encode_row(TemplateTable[request.template_index], request, bytes);
}

}  // namespace hdas
