/*
 * Upper-cases text into a caller's string up to a length limit, or into a new string without one.
 */
#include "common/upper_case.h"

namespace hdas {
namespace {

constexpr std::size_t MaxCopyLength = 256;

}  // namespace

std::size_t copy_upper(std::string& destination, std::string_view source) {
  // Cleared before `source` is read, so `source` must not view `destination`.
  destination.clear();
  if (source.empty() || source.size() > MaxCopyLength) return 0;
  destination.resize(source.size());
  for (std::size_t k = 0; k < source.size(); ++k) destination[k] = upper_char(source[k]);
  return source.size();
}

std::string upper_copy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_char(c);
  return out;
}

}  // namespace hdas
