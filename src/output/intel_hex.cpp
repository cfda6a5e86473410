#include "output/intel_hex.h"

#include <algorithm>

#include "common/format.h"

namespace hdas {
namespace {

constexpr std::size_t BytesPerRecord = 16;
constexpr std::uint32_t SegmentSize = 0x10000;
constexpr unsigned DataRecord = 0x00;
constexpr unsigned ExtendedLinearAddress = 0x04;

// ":" count, address, type, data, then the two's complement of the sum of all of them.
void append_record(std::string& out, unsigned type, unsigned address,
                   std::span<const std::uint8_t> data) {
  out += ':';
  append_hex(out, static_cast<unsigned>(data.size()), 2);
  append_hex(out, address, 4);
  append_hex(out, type, 2);
  unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xFF) + type;
  for (const std::uint8_t byte : data) {
    append_hex(out, byte, 2);
    sum += byte;
  }
  append_hex(out, (0x100 - sum % 0x100) % 0x100, 2);
  out += '\n';
}

}  // namespace

std::string format_intel_hex(std::uint32_t load_address, std::span<const std::uint8_t> data) {
  std::string out;
  out.reserve(data.size() / BytesPerRecord * 44 + 64);
  std::uint32_t upper = 0;  // the upper 16 address bits in force; 0 until a record sets them
  for (std::size_t offset = 0; offset < data.size();) {
    const std::uint32_t address = load_address + static_cast<std::uint32_t>(offset);
    if (address / SegmentSize != upper) {
      upper = address / SegmentSize;
      const std::uint8_t value[] = {static_cast<std::uint8_t>(upper >> 8),
                                    static_cast<std::uint8_t>(upper)};
      append_record(out, ExtendedLinearAddress, 0, value);
    }
    // A record never runs past the end of its 64 KiB: its 16-bit address would wrap.
    const std::size_t room = SegmentSize - address % SegmentSize;
    const std::size_t count = std::min({BytesPerRecord, data.size() - offset, room});
    append_record(out, DataRecord, address % SegmentSize, data.subspan(offset, count));
    offset += count;
  }
  out += ":00000001FF\n";
  return out;
}

}  // namespace hdas
