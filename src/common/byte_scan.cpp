/*
 * Searches text for the bytes at which a reader must stop, and returns an index, or the size given
 * when nothing is found, so no separate flag is needed. With SSE2 the line stop search tests 16
 * bytes at once and hands the remainder to the plain loop, which stops at the same four bytes.
 */
#include "common/byte_scan.h"

#include <bit>
#include <cstring>
#if defined(HDAS_BYTE_SCAN_SSE2)
#include <emmintrin.h>
#endif

namespace hdas::byte_scan {

namespace {

constexpr char Lf = 0x0A;
constexpr char Cr = 0x0D;
constexpr char CtrlZ = 0x1A;

#if defined(HDAS_BYTE_SCAN_SSE2)
constexpr std::size_t Block = 16;  // the bytes of one SSE2 register

// One bit per byte of the 16 at `in` that is LF, CR, 0x1A or NUL.
unsigned line_stop_bits(const char* in) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const auto is = [&](char byte) { return _mm_cmpeq_epi8(block, _mm_set1_epi8(byte)); };
  const __m128i hits = _mm_or_si128(_mm_or_si128(is(Lf), is(Cr)), _mm_or_si128(is(CtrlZ), is(0)));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

}  // namespace

std::size_t find_line_stop_plain(const char* in, std::size_t count) {
  std::size_t k = 0;
  while (k < count && in[k] != Lf && in[k] != Cr && in[k] != CtrlZ && in[k] != 0) ++k;
  return k;
}

#if defined(HDAS_BYTE_SCAN_SSE2)
// Whole blocks while they lie inside the count; the rest byte by byte.
std::size_t find_line_stop_sse2(const char* in, std::size_t count) {
  std::size_t k = 0;
  for (; k + Block <= count; k += Block) {
    const unsigned bits = line_stop_bits(in + k);
    // Bit n stands for byte n, so the lowest set bit is the first stop: bits 0b101000 give k + 3.
    if (bits != 0) return k + static_cast<std::size_t>(std::countr_zero(bits));
  }
  return k + find_line_stop_plain(in + k, count - k);
}
#endif

std::size_t find_line_stop(const char* in, std::size_t count) {
#if defined(HDAS_BYTE_SCAN_SSE2)
  return find_line_stop_sse2(in, count);
#else
  return find_line_stop_plain(in, count);
#endif
}

std::size_t skip_blanks(const char* text, std::size_t at, std::size_t size) {
  while (at < size && (text[at] == ' ' || text[at] == '\t')) ++at;
  return at;
}

std::size_t find_lf_or_nul(const char* text, std::size_t size) {
  // An empty text may come with a null pointer, which memchr must not get.
  if (size == 0) return 0;
  const auto* nul = static_cast<const char*>(std::memchr(text, 0, size));
  const std::size_t end = nul == nullptr ? size : static_cast<std::size_t>(nul - text);
  // Only the part before the NUL is searched, so the earlier of the two wins: for A, NUL, LF the
  // result is 1.
  const auto* lf = static_cast<const char*>(std::memchr(text, Lf, end));
  return lf == nullptr ? end : static_cast<std::size_t>(lf - text);
}

}  // namespace hdas::byte_scan
