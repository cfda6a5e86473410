#pragma once

// The byte scans of the hot paths: the line reader's and the field splitter's. Each has a
// plain portable version. A hand-written vector version stands beside it only where the
// benchmark shows it is worth at least a tenth of a run (bench/README.md has the figures);
// both are then callable, so that a test can run the two over the same inputs, and the
// entry point without a suffix chooses the vector one. Building with HDAS_PLAIN_SCANS
// defined (the CMake option of that name) makes every entry point take the plain version.
// The scans run for every line, a few times, so they are defined here, where the callers
// can take them in.

#include <bit>
#include <cstddef>

#if defined(__SSE2__) && !defined(HDAS_PLAIN_SCANS)
#define HDAS_BYTE_SCAN_SSE2 1
#include <emmintrin.h>
#endif

namespace hdas::byte_scan {

// The position of the first LF, CR, 0x1A or NUL among `in[0..count)`, or `count`: where
// the line reader has to stop and look. Reads nothing outside `in[0..count)`.
inline std::size_t find_line_stop_plain(const char* in, std::size_t count) {
  std::size_t k = 0;
  while (k < count && in[k] != 0x0A && in[k] != 0x0D && in[k] != 0x1A && in[k] != 0) ++k;
  return k;
}

#if defined(HDAS_BYTE_SCAN_SSE2)
// Whole blocks of 16 bytes while they lie inside the count; the rest byte by byte.
inline std::size_t find_line_stop_sse2(const char* in, std::size_t count) {
  constexpr std::size_t Block = 16;
  const __m128i lf = _mm_set1_epi8(0x0A);
  const __m128i cr = _mm_set1_epi8(0x0D);
  const __m128i ctrl_z = _mm_set1_epi8(0x1A);
  const __m128i nul = _mm_setzero_si128();
  std::size_t k = 0;
  for (; k + Block <= count; k += Block) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr)),
                     _mm_or_si128(_mm_cmpeq_epi8(block, ctrl_z), _mm_cmpeq_epi8(block, nul)));
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (bits != 0) return k + static_cast<std::size_t>(std::countr_zero(bits));
  }
  return k + find_line_stop_plain(in + k, count - k);
}
#endif

inline std::size_t find_line_stop(const char* in, std::size_t count) {
#if defined(HDAS_BYTE_SCAN_SSE2)
  return find_line_stop_sse2(in, count);
#else
  return find_line_stop_plain(in, count);
#endif
}

// The position of the first byte of `text[at..size)` that is neither a space nor a tab,
// or `size`.
inline std::size_t skip_blanks(const char* text, std::size_t at, std::size_t size) {
  while (at < size && (text[at] == ' ' || text[at] == '\t')) ++at;
  return at;
}

// The position of the first LF or NUL among `text[0..size)`, or `size`.
std::size_t find_lf_or_nul(const char* text, std::size_t size);

}  // namespace hdas::byte_scan
