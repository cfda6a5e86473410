#include "hd61700/templates.h"

namespace hdas {

// Placeholder until the table is generated from the opcode map.
const std::array<InsnTemplate, TemplateCount> TemplateTable{};

std::span<const std::uint16_t> rows_named(std::string_view /*upper_key*/) { return {}; }

}  // namespace hdas
