/*
 * Finds the end of a line in two library scans, NUL first, so that the LF search covers only the
 * bytes before it.
 */
#include "common/byte_scan.h"

#include <cstring>

namespace hdas::byte_scan {

std::size_t find_lf_or_nul(const char* text, std::size_t size) {
  // An empty view may hold a null pointer, which memchr must not get.
  if (size == 0) return 0;
  const auto* nul = static_cast<const char*>(std::memchr(text, 0, size));
  const std::size_t end = nul == nullptr ? size : static_cast<std::size_t>(nul - text);
  const auto* lf = static_cast<const char*>(std::memchr(text, 0x0A, end));
  return lf == nullptr ? end : static_cast<std::size_t>(lf - text);
}

}  // namespace hdas::byte_scan
