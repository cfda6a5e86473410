#include "hd61700/instruction_set.h"

namespace hdas {

// Placeholder until template matching is in: no mnemonic names a row.
Error match_template(const MatchRequest& /*request*/, const std::array<std::uint16_t, 4>& /*masks*/,
                     MatchResult& /*out*/) {
  return OperationTypeMismatch;
}

}  // namespace hdas
