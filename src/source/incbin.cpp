#include "source/incbin.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "common/file_identity.h"
#include "common/messages.h"
#include "common/system_reason.h"
#include "common/upper_case.h"
#include "source/include.h"
#include "source/search_path.h"

namespace hdas {
namespace {

// Console texts, shown before the error is reported.
constexpr std::string_view InvalidBinaryFileName = "Invalid Binary File Name.\n";
constexpr std::string_view FileReadError = "File read error.\n";
constexpr std::string_view ReadBufferNotAllocated = "Read Buffer Not Allocated.\n";

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// A block of `size` zero bytes; false when there is no memory for it.
bool allocate(std::vector<std::uint8_t>& block, std::size_t size) {
  try {
    block.assign(size, 0);
    return true;
  } catch (const std::bad_alloc&) {
    block = {};
    return false;
  }
}

bool is_bitmap_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string extension;
  copy_upper(extension, name.substr(dot));
  return extension == ".BMP";
}

// The bitmap header: 62 bytes read in one piece. Sizes, offsets and the dimensions of
// the information header are 32-bit fields; a picture wider or higher than 65535 pixels
// is refused, and so is a negative height (rows stored top-down).
constexpr std::size_t BitmapHeaderBytes = 62;
constexpr std::uint32_t InfoHeaderSize = 40;  // Windows information header
constexpr std::uint32_t CoreHeaderSize = 12;  // OS/2 core header
constexpr std::uint32_t FileHeaderBytes = 14;
constexpr std::uint32_t MaxDimension = 0xFFFF;

struct BitmapHeader {
  std::uint32_t file_size = 0;
  std::uint32_t data_offset = 0;
  std::uint32_t header_size = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  unsigned brightness0 = 0;
  unsigned brightness1 = 0;
};

using HeaderBytes = std::array<std::uint8_t, BitmapHeaderBytes>;

std::uint16_t word_at(const HeaderBytes& h, std::size_t offset) {
  return static_cast<std::uint16_t>(h[offset] | h[offset + 1] << 8);
}

std::uint32_t dword_at(const HeaderBytes& h, std::size_t offset) {
  return word_at(h, offset) | std::uint32_t{word_at(h, offset + 2)} << 16;
}

unsigned brightness_at(const HeaderBytes& h, std::size_t offset) {
  return unsigned{h[offset]} + h[offset + 1] + h[offset + 2];  // blue + green + red
}

// The header tests, in their order; Ok with the fields, or IllegalBitmapFileFormat with
// what is wrong in `fault`.
Error parse_bitmap_header(const HeaderBytes& h, BitmapHeader& out, std::string& fault) {
  if (h[0] != 'B' || h[1] != 'M') {
    fault = "does not begin with 'BM', as a bitmap does";
    return IllegalBitmapFileFormat;
  }
  BitmapHeader b;
  b.file_size = dword_at(h, 2);
  b.data_offset = dword_at(h, 10);
  b.header_size = dword_at(h, 14);
  if (b.header_size != InfoHeaderSize && b.header_size != CoreHeaderSize) {
    fault = "has neither the 40-byte Windows nor the 12-byte OS/2 header";
    return IllegalBitmapFileFormat;
  }
  if (b.header_size > b.data_offset || b.data_offset >= b.file_size) {
    fault = "has a header that places the pixel data outside the file";
    return IllegalBitmapFileFormat;
  }

  // The palette entries are 3 bytes long only when the pixel data follows the file header,
  // the information header and exactly two 3-byte entries.
  const bool short_entries = b.data_offset - b.header_size == FileHeaderBytes + 6;
  std::size_t palette = 0;
  std::uint16_t bits_per_pixel = 0;
  if (b.header_size == InfoHeaderSize) {
    // Signed fields: a negative width or height reads as more than 65535.
    b.width = dword_at(h, 18);
    b.height = dword_at(h, 22);
    if (b.width > MaxDimension || b.height > MaxDimension) {
      fault = b.height >= 0x80000000u ? "stores its rows top-down (a negative height)"
                                      : "is wider or higher than 65535 pixels";
      return IllegalBitmapFileFormat;
    }
    bits_per_pixel = word_at(h, 28);
    palette = 54;
  } else {
    b.width = word_at(h, 18);
    b.height = word_at(h, 20);
    bits_per_pixel = word_at(h, 24);
    palette = 26;
  }
  if (bits_per_pixel != 1) {
    fault = "has " + std::to_string(bits_per_pixel) +
            " bits per pixel; only a bitmap of 1 bit per pixel (two colours) is read";
    return IllegalBitmapFileFormat;
  }
  b.brightness0 = brightness_at(h, palette);
  b.brightness1 = brightness_at(h, palette + (short_entries ? 3 : 4));
  out = b;
  return Ok;
}

// Pixel rows are stored bottom-up, each padded to whole 32-bit words, leftmost pixel in
// the high bit. Output bytes hold 8 rows of one column, top row in bit 7, in bands of 8
// rows from the top; a last band of fewer rows keeps its missing rows light.
void convert_bitmap(const BitmapHeader& b, std::size_t row_length,
                    const std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& out) {
  // A bit of 1 is dark unless palette entry 1 is the brighter one.
  const unsigned dark_bit = b.brightness1 > b.brightness0 ? 0 : 1;
  for (std::size_t y = 0; y < b.height; ++y) {
    const std::uint8_t* row = pixels.data() + (b.height - 1 - y) * row_length;
    std::uint8_t* band = out.data() + (y / 8) * b.width;
    const auto mask = static_cast<std::uint8_t>(0x80 >> (y % 8));
    for (std::size_t x = 0; x < b.width; ++x) {
      const unsigned bit = (row[x / 8] >> (7 - x % 8)) & 1;
      if (bit == dark_bit) band[x] |= mask;
    }
  }
}

}  // namespace

Error read_plain_file(std::FILE* file, const IncbinRequest& request, IncbinResult& result) {
  result.size = 0;
  if (std::fseek(file, 0, SEEK_END) != 0) return IllegalBinaryFileFormat;
  const long end = std::ftell(file);
  if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) return IllegalBinaryFileFormat;
  const auto length = static_cast<std::uint64_t>(end);
  if (length > request.bytes_left) return AssembleAddressOverFlow;
  if (request.pass == Pass::First) {
    result.size = static_cast<std::uint32_t>(length);
    return Ok;
  }
  if (!allocate(result.data, length)) {
    result.message = OutputBufferNotAllocated;
    result.out_of_memory = true;
    return IllegalBinaryFileFormat;
  }
  // One read of the whole file; an empty file delivers nothing and fails the same way.
  if (length == 0 || std::fread(result.data.data(), length, 1, file) != 1) {
    result.data = {};
    result.message = FileReadError;
    result.fault = length == 0 ? "is empty" : "could not be read";
    return IllegalBinaryFileFormat;
  }
  result.size = static_cast<std::uint32_t>(length);
  return Ok;
}

Error read_bitmap_file(std::FILE* file, const IncbinRequest& request, IncbinResult& result) {
  result.size = 0;
  HeaderBytes h{};
  if (std::fread(h.data(), 1, h.size(), file) != h.size()) {
    result.fault = "is shorter than the 62 bytes of a bitmap's headers and palette";
    return IllegalBitmapFileFormat;
  }
  BitmapHeader b;
  if (const Error e = parse_bitmap_header(h, b, result.fault); e != Ok) return e;

  const std::uint64_t data_size = b.file_size - b.data_offset;
  const std::size_t row_length = (std::size_t{b.width} + 31) / 32 * 4;
  const std::uint64_t pixels_size = std::uint64_t{row_length} * b.height;
  const std::uint64_t output_size = std::uint64_t{b.width} * ((b.height + 7u) / 8);
  // Every pixel row must lie inside the pixel data the header announces.
  if (pixels_size > data_size) {
    result.fault = "has a header that announces less pixel data than the picture's rows take";
    return IllegalBitmapFileFormat;
  }
  if (output_size > request.bytes_left) return AssembleAddressOverFlow;
  if (request.pass == Pass::First) {
    result.size = static_cast<std::uint32_t>(output_size);
    return Ok;
  }

  // The pixel data must be in the file before a block is taken for it; only the rows of
  // the picture are read.
  if (std::fseek(file, 0, SEEK_END) != 0) return IllegalBitmapFileFormat;
  const long end = std::ftell(file);
  if (end < 0 || static_cast<std::uint64_t>(end) < b.data_offset + data_size) {
    result.fault = "ends before the pixel data that its header announces";
    return IllegalBitmapFileFormat;
  }
  std::vector<std::uint8_t> pixels;
  if (!allocate(pixels, pixels_size)) {
    result.message = ReadBufferNotAllocated;
    result.out_of_memory = true;
    return IllegalBitmapFileFormat;
  }
  // The offset lies inside the file, so it fits the seek's offset type.
  if (std::fseek(file, static_cast<long>(b.data_offset), SEEK_SET) != 0 ||
      std::fread(pixels.data(), 1, pixels.size(), file) != pixels.size()) {
    result.fault = "could not be read";
    return IllegalBitmapFileFormat;
  }
  if (!allocate(result.data, output_size)) {
    result.message = OutputBufferNotAllocated;
    result.out_of_memory = true;
    return IllegalBitmapFileFormat;
  }
  convert_bitmap(b, row_length, pixels, result.data);
  result.size = static_cast<std::uint32_t>(output_size);
  return Ok;
}

Error include_data_file(const std::string& name, const IncbinRequest& request,
                        IncbinResult& result) {
  result.size = 0;
  const bool bitmap = is_bitmap_name(name);
  std::error_code ignored;
  // Only a regular file is read: a directory holds no bytes, and a device or pipe could
  // block or never end.
  errno = 0;
  std::unique_ptr<std::FILE, FileCloser> file(
      std::filesystem::is_regular_file(name, ignored) ? std::fopen(name.c_str(), "rb") : nullptr);
  if (!file) {
    // No memory for the stream is no fault of the name.
    if (errno == ENOMEM) throw std::bad_alloc();
    result.error_number = errno;
    result.message = InvalidBinaryFileName;
    return IllegalBinaryFileFormat;
  }
  result.opened = true;
  // Read in one or two large pieces: a stream buffer would only copy them, and taking
  // memory for it could fail without a word.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  return bitmap ? read_bitmap_file(file.get(), request, result)
                : read_plain_file(file.get(), request, result);
}

Error incbin_directive(StatementContext& context, Statement& statement) {
  std::string name;
  if (const Error e = parenthesised_file_name(statement.fields, name); e != Ok) return e;
  const IncbinRequest request{context.pass, context.location.bytes_left()};
  IncbinResult result;
  ErrorDetails& details = context.error_details;
  FoundFile found = find_file(name, context.sources.line_file_name(), context.search_dirs);
  // One of the run's own outputs is refused like a file that cannot be opened: it is
  // being replaced.
  if (found.found && context.outputs.holds(found.path)) {
    details.console_message = InvalidBinaryFileName;
    details.file_failure = {std::move(found.path), OutputOfTheRun};
    return IllegalBinaryFileFormat;
  }
  const Error e = include_data_file(found.path, request, result);
  if (result.opened) {
    record_dependency(context.sources, found.path);
  } else if (!found.found) {
    details.file_failure = {std::move(found.path), std::move(found.reason), true};
  } else {
    details.file_failure = {std::move(found.path), result.error_number != 0
                                                       ? system_reason(result.error_number)
                                                       : unusable_file_reason(found.path)};
  }
  if (e != Ok) {
    details.console_message = result.message;
    details.out_of_memory = result.out_of_memory;
    if (!result.fault.empty()) details.file_fault = {found.path, std::move(result.fault)};
  }
  statement.byte_count = result.size;
  context.incbin_bytes = std::move(result.data);
  statement.incbin_data = context.incbin_bytes;
  // The readers have made sure that the data fits below the end of memory.
  context.location.location_counter += result.size;
  return e;
}

}  // namespace hdas
