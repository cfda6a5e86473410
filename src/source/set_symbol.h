#pragma once

#include <string>

namespace hdas {

// A NAME=VALUE definition of the command line.
struct SetSymbol {
  std::string name;        // 0 to 16 characters
  std::string value_text;  // 0 to 16 characters; a leading "0x" is stored as "&H"
};

}  // namespace hdas
