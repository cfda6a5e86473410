#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hdas {

// Where a file name stands in a make rule: make reads targets, prerequisites and the
// first prerequisite (where a keyword would start a target-specific variable) each a
// little differently.
enum class MakePlace { Target, Prerequisite, FirstPrerequisite };

// `name` written so that GNU make reads it back as that name in that place; nothing when
// make cannot (see dependency_file.cpp for both).
std::optional<std::string> make_escaped(std::string_view name, MakePlace place);

// A make rule "target: source files...", the files in the order given and each once,
// followed by an empty rule for every file but the source, so that make does not stop
// when one of them is removed. Lines end in "\n" (the output file writes CR LF). Nothing
// when one of the names cannot be written; that name is then left in *unusable when one
// is given.
std::optional<std::string> format_dependency_file(std::string_view target, std::string_view source,
                                                  std::span<const std::string> files,
                                                  std::string* unusable = nullptr);

// The reason given for such a name.
inline constexpr std::string_view NotUsableByMake = "Cannot be written in a make rule";

}  // namespace hdas
