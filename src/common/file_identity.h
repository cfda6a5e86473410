#pragma once

#include <span>
#include <string>

namespace hdas {

// True when the two names are the same string or name one existing file (another path,
// a link to it).
bool same_file(const std::string& a, const std::string& b);

// True when `name` is one of `names` in the sense of same_file().
bool names_one_of(std::span<const std::string> names, const std::string& name);

}  // namespace hdas
