#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace hdas {

// The image as Intel HEX: data records of 16 bytes from `load_address` on (a byte
// address), an extended linear address record wherever the addresses enter another
// 64 KiB, no start-address record, and the end-of-file record last. Lines end in "\n"
// (the output file turns each into CR LF).
std::string format_intel_hex(std::uint32_t load_address, std::span<const std::uint8_t> data);

}  // namespace hdas
