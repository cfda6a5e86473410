#pragma once

#include <string_view>

namespace hdas {

// The console banner and the listing title lines are these two texts, one after the other.
inline constexpr std::string_view BannerText = "HD61700 ASSEMBLER FOR DOS ";
inline constexpr std::string_view RevisionText = "Rev 0.45";

}  // namespace hdas
