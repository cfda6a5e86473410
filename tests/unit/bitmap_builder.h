#pragma once

// Builds small monochrome bitmap files for the tests, with every header field open to
// change.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hdas::testing_support {

struct BitmapLayout {
  std::uint16_t header_size = 40;  // 40 (information header) or 12 (core header)
  bool short_entries = false;      // palette entries of 3 bytes instead of 4
  std::array<std::uint8_t, 3> colour0{0xFF, 0xFF, 0xFF};  // blue, green, red
  std::array<std::uint8_t, 3> colour1{0x00, 0x00, 0x00};
  std::uint16_t bits_per_pixel = 1;
  std::vector<std::string> rows;  // top row first; '#' is a bit of 1, anything else 0
  // Stored in place of the values that rows give (a 32-bit field keeps a negative value).
  bool override_size = false;
  std::int32_t width = 0;
  std::int32_t height = 0;
  // Zero bytes between the palette and the pixel rows (counted in the pixel data offset),
  // and after the rows (counted in the file size).
  std::size_t gap = 0;
  std::size_t tail = 0;
};

inline void put16(std::string& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

inline void put32(std::string& out, std::size_t at, std::uint32_t value) {
  put16(out, at, value & 0xFFFF);
  put16(out, at + 2, value >> 16);
}

inline std::string make_bitmap(const BitmapLayout& layout) {
  const std::size_t width = layout.rows.empty() ? 0 : layout.rows.front().size();
  const std::size_t height = layout.rows.size();
  const std::size_t row_length = (width + 31) / 32 * 4;
  const std::size_t entry = layout.short_entries ? 3 : 4;
  const std::size_t offset = 14 + layout.header_size + 2 * entry + layout.gap;

  std::string out(offset + row_length * height + layout.tail, '\0');
  out[0] = 'B';
  out[1] = 'M';
  put32(out, 2, static_cast<std::uint32_t>(out.size()));
  put32(out, 10, static_cast<std::uint32_t>(offset));
  put32(out, 14, layout.header_size);
  const auto w =
      static_cast<std::uint32_t>(layout.override_size ? layout.width : std::int32_t(width));
  const auto h =
      static_cast<std::uint32_t>(layout.override_size ? layout.height : std::int32_t(height));
  if (layout.header_size == 12) {
    put16(out, 18, w & 0xFFFF);
    put16(out, 20, h & 0xFFFF);
    put16(out, 22, 1);
    put16(out, 24, layout.bits_per_pixel);
  } else {
    put32(out, 18, w);
    put32(out, 22, h);
    put16(out, 26, 1);
    put16(out, 28, layout.bits_per_pixel);
  }
  const std::size_t palette = 14 + layout.header_size;
  for (std::size_t i = 0; i < 3; ++i) {
    out[palette + i] = static_cast<char>(layout.colour0[i]);
    out[palette + entry + i] = static_cast<char>(layout.colour1[i]);
  }
  // Rows are stored bottom-up, leftmost pixel in the high bit.
  for (std::size_t y = 0; y < height; ++y) {
    const std::size_t row = offset + (height - 1 - y) * row_length;
    for (std::size_t x = 0; x < width && x < layout.rows[y].size(); ++x) {
      if (layout.rows[y][x] == '#') out[row + x / 8] |= static_cast<char>(0x80 >> (x % 8));
    }
  }
  return out;
}

// A picture with pixel (x, y) set on the diagonal x == y and in the last column, so that
// every column byte differs and upside-down or mirrored readings show.
inline std::vector<std::string> diagonal_picture(std::size_t width, std::size_t height) {
  std::vector<std::string> rows(height, std::string(width, '.'));
  for (std::size_t y = 0; y < height; ++y) {
    if (y < width) rows[y][y] = '#';
    rows[y][width - 1] = '#';
  }
  return rows;
}

}  // namespace hdas::testing_support
