#pragma once

// The readings this simulator takes where what the CPU does is not settled. Each is one
// constant, named after the question; the README lists them with the other reading.

namespace hdas::sim::choice {

// Which byte of a word result gives LZ and UZ: the byte processed last (the high byte
// for the upward operations, the low byte for RODW, BIDW, DIDW), or always the low byte.
inline constexpr bool WordNibblesFromLastByte = true;

// The flag byte of GFL and PFL: bits 7, 5 and 4 are 1 when the result is NOT zero (when
// false: 1 when it is zero). Bit 6 is C either way.
inline constexpr bool FlagByteZeroBitsInverted = true;

// STD and LDD (index register with decrement, byte form): the byte at the new index value
// IX±d is accessed (when false: the byte at the old IX, which then becomes IX±d).
inline constexpr bool StdLddAccessNewIndex = true;

// ADBW, SBBW and the memory word operations: a carry out of a byte makes Z false even
// when both result bytes are 0 (when false: Z is "both result bytes are 0").
inline constexpr bool WordZeroCountsCarries = false;

// DIDM and DIUM: Z, LZ and UZ come from the last byte written only (when false: Z from all
// the bytes, LZ and UZ from the last).
inline constexpr bool DigitShiftZeroFromLastByte = true;

// Multi-byte BCD: the carry is added to the source byte before the decimal step, the sum
// cut to 8 bits (when false: the carry enters the low digit's sum).
inline constexpr bool BcdCarryIntoSourceByte = true;

}  // namespace hdas::sim::choice
