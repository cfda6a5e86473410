#pragma once

// The content of the input file as a Program: a raw image, an Intel HEX file, or one of
// the four object texts, told apart by their content. Every checksum and line of a text
// is checked by the object text reader.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "disassembler/program.h"

namespace hdas::dis {

struct LoadOptions {
  bool raw = false;  // a raw image even when the content looks like a text
  bool word_mode = false;
  std::optional<std::uint16_t> org;  // the address of a raw image or a .pas text
};

// Where and why the content cannot be disassembled.
struct LoadFailure {
  std::size_t line = 0;  // counted from 1; 0 for the content as a whole
  std::string message;
  // The file holds no program at all (a text that is no object text): told like a file
  // that cannot be read, "hd61700-dis: FILE: MESSAGE".
  bool not_a_program = false;
};

bool load_program(std::string_view content, const LoadOptions& options, Program& out,
                  LoadFailure& failure);

// "raw image", "Intel HEX", ".bas object text" ...
std::string_view input_kind_name(InputKind kind);

}  // namespace hdas::dis
