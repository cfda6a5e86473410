#include "hd61700/encoder.h"

namespace hdas {
namespace {

using Bytes = std::array<std::uint8_t, 256>;

std::uint8_t lo(std::uint16_t value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}

std::uint8_t hi(std::uint16_t value) {
  return static_cast<std::uint8_t>(value >> 8);
}

// A multi-byte operation covers 2 to 8 bytes, held as count - 1 in bits 5-7.
bool count_outside(std::uint16_t count) {
  return count < 2 || count > 8;
}

std::uint8_t count_bits(std::uint16_t count) {
  return static_cast<std::uint8_t>((count - 1) * 32);
}

// The bytes of one instruction, written layout by layout.
class Layout {
 public:
  Layout(const InsnTemplate& row, const EncodeRequest& request, Bytes& bytes)
      : row_(row), request_(request), b_(bytes) {}

  Error write();

 private:
  std::uint16_t v(int n) const { return request_.values[static_cast<std::size_t>(n - 1)]; }

  // The row's second-byte bits with a register number ORed in.
  std::uint8_t bits_with(std::uint16_t value) const {
    return static_cast<std::uint8_t>(row_.bits | lo(value));
  }

  Error jump_byte(std::uint16_t target, std::uint8_t& byte) const {
    RelativeJump jump;
    const Error e =
        relative_offset(target, request_.address, request_.byte_count, request_.word_mode, jump);
    if (e != Ok) return e;
    byte = static_cast<std::uint8_t>(jump.offset | jump.direction);
    return Ok;
  }

  // JR may give its offset itself: "JR +5", "JR -5".
  Error jr_byte(std::uint16_t value, std::uint8_t& byte) const {
    if (request_.jr_sign == 0) return jump_byte(value, byte);
    if (value >= 128) return JumpAddressOver;
    byte = static_cast<std::uint8_t>(request_.jr_sign == 2 ? value | 0x80 : value);
    return Ok;
  }

  // The last byte of a three-byte form that ends in a jump byte or an address's high
  // byte: in word mode the instruction is padded to four bytes and that byte moves last.
  void place_last(std::uint8_t byte) { b_[request_.word_mode ? 3 : 2] = byte; }

  // Byte 1, then the jump byte: last of a three-byte form (word placement) or byte 3 of a
  // four-byte form.
  Error with_jump(std::uint8_t b1, std::uint16_t target, bool word_placed) {
    std::uint8_t jump = 0;
    b_[1] = b1;
    if (const Error e = jump_byte(target, jump); e != Ok) return e;
    if (word_placed) {
      place_last(jump);
    } else {
      b_[3] = jump;
    }
    return Ok;
  }

  // R of the multi-byte layouts: the general form carries operand 2's register in the
  // low bits, the forms through SX, SY and SZ select it by the row's bits alone.
  std::uint8_t second_register() const {
    return (row_.operands[1] & 0xFF) == operand_class::Reg ? lo(v(2)) : 0;
  }

  const InsnTemplate& row_;
  const EncodeRequest& request_;
  Bytes& b_;
};

Error Layout::write() {
  b_[0] = row_.opcode;
  std::uint8_t byte = 0;
  switch (row_.encoding) {
    case 0:
      return Ok;
    case 1:
      b_[1] = bits_with(v(1));
      return Ok;
    case 2:
      return with_jump(bits_with(v(1)), v(2), true);
    case 3:
      b_[1] = bits_with(v(2));
      return Ok;
    case 4:
      return with_jump(bits_with(v(2)), v(3), true);
    case 5:
      if (v(2) >= 32) return OperandRangeOver;
      b_[1] = bits_with(v(2));
      return Ok;
    case 6:
      if (v(2) >= 256) return OperandRangeOver;
      b_[1] = row_.bits;
      b_[2] = lo(v(2));
      return Ok;
    case 7:
    case 13:
      if (v(2) >= 256) return OperandRangeOver;
      b_[1] = bits_with(v(1));
      b_[2] = lo(v(2));
      return Ok;
    case 8:
    case 15:
      if (v(1) >= 256) return OperandRangeOver;
      b_[1] = bits_with(v(2));
      b_[2] = lo(v(1));
      return Ok;
    case 9:
      if (count_outside(v(2))) return OperandRangeOver;
      b_[1] = bits_with(v(1));
      b_[2] = count_bits(v(2));
      return Ok;
    case 10:
    case 11:
      if (count_outside(v(3))) return OperandRangeOver;
      b_[1] = bits_with(v(1));
      b_[2] = static_cast<std::uint8_t>(count_bits(v(3)) + second_register());
      if (row_.encoding == 10) return Ok;
      if (const Error e = jump_byte(v(4), byte); e != Ok) return e;
      b_[3] = byte;
      return Ok;
    case 12:
      return with_jump(bits_with(v(1)), v(3), true);
    case 14:
      if (v(2) >= 256) return OperandRangeOver;
      b_[2] = lo(v(2));
      return with_jump(bits_with(v(1)), v(3), false);
    case 16:
      if (count_outside(v(3))) return OperandRangeOver;
      b_[1] = bits_with(v(2));
      b_[2] = count_bits(v(3));
      return Ok;
    case 17:
      b_[1] = row_.bits;
      b_[2] = lo(v(2));
      b_[3] = hi(v(2));
      return Ok;
    case 18:
    case 19:
      if (const Error e = jr_byte(row_.encoding == 18 ? v(1) : v(2), byte); e != Ok) return e;
      b_[1] = byte;
      return Ok;
    case 20:
      b_[1] = lo(v(2));
      place_last(hi(v(2)));
      return Ok;
    case 21:
      if (v(1) >= 256) return OperandRangeOver;
      b_[1] = bits_with(v(1));
      return Ok;
    case 22:
      b_[1] = bits_with(v(1));
      place_last(hi(v(1)));
      return Ok;
    case 23:
      b_[1] = row_.bits;
      b_[2] = lo(v(1));
      b_[3] = hi(v(1));
      return Ok;
    case 24:
      b_[1] = bits_with(v(1));
      b_[2] = lo(v(2));
      b_[3] = hi(v(2));
      return Ok;
    case 25:
      if (v(1) >= 256) return OperandRangeOver;
      b_[1] = row_.bits;
      b_[2] = lo(v(1));
      return Ok;
    case 26:
    case 27:
      if (v(2) >= 32 || count_outside(v(3))) return OperandRangeOver;
      b_[1] = bits_with(v(1));
      b_[2] = static_cast<std::uint8_t>(count_bits(v(3)) + lo(v(2)));
      if (row_.encoding == 26) return Ok;
      if (const Error e = jump_byte(v(4), byte); e != Ok) return e;
      b_[3] = byte;
      return Ok;
    default:
      return OperationTypeMismatch;
  }
}

}  // namespace

Error relative_offset(std::uint16_t target, std::uint16_t address, std::uint32_t length,
                      bool word_mode, RelativeJump& out) {
  const std::uint32_t units = word_mode ? length / 2 : length;
  // Measured from the instruction's last byte (last word); all of it wraps at 16 bits.
  const auto base = static_cast<std::uint16_t>(address + units - 1);
  const bool forward = address < target;
  const auto offset = static_cast<std::uint16_t>(forward ? target - base : base - target);
  // A forward target inside the instruction itself wraps to a large offset.
  if (offset >= 128) return JumpAddressOver;
  out = {static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(forward ? 0x00 : 0x80)};
  return Ok;
}

Error encode_row(const InsnTemplate& row, const EncodeRequest& request, Bytes& bytes) {
  return Layout(row, request, bytes).write();
}

Error encode_instruction(const EncodeRequest& request, Bytes& bytes) {
  if (request.byte_count == 0) return Ok;
  if (request.template_index >= TemplateCount) return OperationTypeMismatch;
  return encode_row(TemplateTable[request.template_index], request, bytes);
}

}  // namespace hdas
