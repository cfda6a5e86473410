#pragma once

// Numbers as the disassembler and the simulator read them on their command lines (the
// source's numbers are written by common/format.h's hex_number).

#include <cstdint>
#include <optional>
#include <string_view>

namespace hdas::dis {

// An address of the command line: decimal ("7936"), or hexadecimal as "0x1F00" or
// "&H1F00" (either case of x and h and of the digits); nothing for any other text or a
// value above FFFFh.
std::optional<std::uint16_t> parse_address(std::string_view text);
// A number of the command line in the same notation, up to `limit`.
std::optional<std::uint64_t> parse_number(std::string_view text, std::uint64_t limit);

}  // namespace hdas::dis
