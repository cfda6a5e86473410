#pragma once

// The byte scans of the hot paths: the line reader's and the field splitter's. Each has a
// plain portable version. A hand-written vector version stands beside it only where the
// benchmark shows it is worth at least a tenth of a run (bench/README.md has the figures);
// both are then callable, so that a test can run the two over the same inputs, and the
// entry point without a suffix chooses the vector one. Building with HDAS_PLAIN_SCANS
// defined (the CMake option of that name) makes every entry point take the plain version.

#include <cstddef>

#if defined(__SSE2__) && !defined(HDAS_PLAIN_SCANS)
#define HDAS_BYTE_SCAN_SSE2 1
#endif

namespace hdas::byte_scan {

// The position of the first LF, CR, 0x1A or NUL among `in[0..count)`, or `count`: where
// the line reader has to stop and look. Reads nothing outside `in[0..count)`.
std::size_t find_line_stop_plain(const char* in, std::size_t count);
#if defined(HDAS_BYTE_SCAN_SSE2)
std::size_t find_line_stop_sse2(const char* in, std::size_t count);
#endif
std::size_t find_line_stop(const char* in, std::size_t count);

// The position of the first byte of `text[at..size)` that is neither a space nor a tab,
// or `size`.
std::size_t skip_blanks(const char* text, std::size_t at, std::size_t size);

// The position of the first LF or NUL among `text[0..size)`, or `size`.
std::size_t find_lf_or_nul(const char* text, std::size_t size);

}  // namespace hdas::byte_scan
