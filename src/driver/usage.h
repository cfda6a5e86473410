#pragma once

#include <span>
#include <string>
#include <string_view>

namespace hdas {

// What the program prints after the banner for "--help" or "--version" given as the
// only argument; empty for every other command line, which is read as a source name
// and options as always (a source file named --help is given as ./--help).
std::string informational_text(std::span<const std::string_view> arguments);

}  // namespace hdas
