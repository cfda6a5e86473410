/*
 * Checks the Intel HEX text that format_intel_hex builds from a load address and a block of bytes.
 * A table of small images is compared in full with written-out records and covers the record
 * length, the checksum and the crossing of a 64 KiB boundary. A second test takes a 128 KiB image,
 * too long to write out, and looks only at its boundary, its end and its line count.
 */
#include "output/intel_hex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace hdas {
namespace {

std::vector<std::uint8_t> counting(std::size_t n, std::uint8_t first = 1) {
  std::vector<std::uint8_t> bytes(n);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

// The last two digits make the bytes of a record sum to zero modulo 256: 03+70+00+00+01+02+03 is
// 79 hex, so the checksum of the short record is 87.
TEST(IntelHex, Records) {
  struct Case {
    const char* what;
    std::uint32_t load_address;
    std::vector<std::uint8_t> data;
    std::string expected;
  } cases[] = {
      {"nothing but the end record", 0, {}, ":00000001FF\n"},
      {"a short record", 0x7000, {1, 2, 3}, ":0370000001020387\n:00000001FF\n"},
      // The data record of the format's own description.
      {"a known record",
       0x0100,
       {0x21, 0x46, 0x01, 0x36, 0x01, 0x21, 0x47, 0x01, 0x36, 0x00, 0x7E, 0xFE, 0x09, 0xD2, 0x19,
        0x01},
       ":10010000214601360121470136007EFE09D2190140\n:00000001FF\n"},
      {"a checksum of zero", 0xF000, std::vector<std::uint8_t>(16),
       ":10F0000000000000000000000000000000000000"
       "00\n:00000001FF\n"},
      {"16 bytes a record, the rest in a shorter one", 0x0008, counting(17),
       ":10000800"
       "0102030405060708090A0B0C0D0E0F10"
       "60\n:01001800"
       "11"
       "D6\n:00000001FF\n"},
      {"the last byte of 64 KiB, no extended address",
       0xFFFF,
       {0xAA},
       ":01FFFF00AA57\n:00000001FF\n"},
      {"a record is cut where the addresses pass 64 KiB", 0xFFF8, counting(12),
       ":08FFF800"
       "0102030405060708"
       "DD\n:020000040001F9\n:04000000"
       "090A0B0C"
       "D2\n"
       ":00000001FF\n"},
      {"an image that starts above 64 KiB",
       0x1E000,
       {0x55},
       ":020000040001F9\n:01E0000055CA\n:00000001FF\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_intel_hex(c.load_address, c.data), c.expected) << c.what;
  }
}

TEST(IntelHex, ImageOfAWholeWordModeMemory) {
  // 65536 words from word 0: 131072 bytes, one extended address record for the second half.
  const std::vector<std::uint8_t> image(0x20000, 0);
  const std::string hex = format_intel_hex(0, image);
  // Equal first and last positions mean that the record occurs at most once; the next check shows
  // that it is there.
  EXPECT_EQ(hex.find(":02000004"), hex.rfind(":02000004"));
  EXPECT_NE(hex.find(":10FFF000" + std::string(32, '0') + "01\n:020000040001F9\n:1000000000"),
            std::string::npos);
  EXPECT_TRUE(hex.ends_with(":10FFF000" + std::string(32, '0') + "01\n:00000001FF\n"));
  // 8192 data records of 16 bytes, the extended address record and the end record make 8194 lines.
  EXPECT_EQ(std::count(hex.begin(), hex.end(), '\n'), 0x20000 / 16 + 2);
}

}  // namespace
}  // namespace hdas
