/*
 * Finds a message by linear scan, since the table is not sorted by code; Ok gives "Unknown".
 */
#include "common/errors.h"

#include <iterator>

namespace hdas {

std::string_view error_message(unsigned code) {
  constexpr auto rows = std::size(ErrorTable);
  for (std::size_t i = 0; i + 1 < rows; ++i) {
    if (ErrorTable[i].code == code) return ErrorTable[i].message;
  }
  return ErrorTable[rows - 1].message;
}

}  // namespace hdas
