#include "hd61700/instruction_set.h"

namespace hdas {

// Placeholder until code generation is in.
Error encode_instruction(const EncodeRequest& /*request*/,
                         std::array<std::uint8_t, 256>& /*bytes*/) {
  return OperationTypeMismatch;
}

}  // namespace hdas
