#pragma once

#include <string_view>

namespace hdas {

// The console banner and the listing title lines are these two texts, one after the other.
inline constexpr std::string_view BannerText = "HD61700 ASSEMBLER FOR DOS ";
inline constexpr std::string_view RevisionText = "Rev 0.45";

// The version that --version prints and the package carries; the project's version in
// CMakeLists.txt must be the same (a unit test compares them).
inline constexpr std::string_view VersionText = RevisionText.substr(4);
static_assert(RevisionText.substr(0, 4) == "Rev ");

}  // namespace hdas
