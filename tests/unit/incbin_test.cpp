// The #INCBIN readers on files built here: the bitmap conversion, every header rule, the
// hostile headers, and plain files at the edges of memory.

#include "source/incbin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bitmap_builder.h"
#include "run_source.h"

namespace hdas {
namespace {

using testing_support::BitmapLayout;
using testing_support::diagonal_picture;
using testing_support::make_bitmap;
using testing_support::put16;
using testing_support::put32;
using Bytes = std::vector<std::uint8_t>;

// The deleter that File needs, because a FILE from tmpfile() has to be given back with fclose, not
// delete. unique_ptr skips the deleter for a null pointer.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Puts the bytes in an unnamed temporary file that the system removes once it is closed, so these
// tests leave nothing on disk. The rewind is required: after the write the position stands at the
// end, and a stream open for both must be repositioned between writing and reading.
File file_of(const std::string& bytes) {
  File file(std::tmpfile());
  std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  std::rewind(file.get());
  return file;
}

struct Read {
  Error error = Ok;
  IncbinResult result;
};

// The reader is told how many bytes still fit, not the address: a location counter of 0xFFF0
// leaves 0x10000 - 0xFFF0 = 16. The subtraction is unsigned, so a counter above 0x10000 would wrap
// to a huge room; 0x10000 itself gives 0. The file closes on return, after the result has been
// filled in.
Read read_bitmap(const std::string& bytes, Pass pass, std::uint32_t location_counter = 0) {
  Read read;
  const File file = file_of(bytes);
  read.error = read_bitmap_file(file.get(), {pass, 0x10000 - location_counter}, read.result);
  return read;
}

Read read_plain(const std::string& bytes, Pass pass, std::uint32_t location_counter = 0) {
  Read read;
  const File file = file_of(bytes);
  read.error = read_plain_file(file.get(), {pass, 0x10000 - location_counter}, read.result);
  return read;
}

// The column bytes of diagonal_picture(width, height): bit 7 - (y mod 8) of byte
// (y / 8) x width + x stands for pixel (x, y).
Bytes diagonal_bytes(std::size_t width, std::size_t height) {
  // One byte covers a column of eight rows, and a partial band still takes a whole byte per
  // column: 16 x 12 needs 16 x ((12 + 7) / 8) = 32 bytes.
  Bytes out(width * ((height + 7) / 8), 0);
  for (std::size_t y = 0; y < height; ++y) {
    const auto bit = static_cast<std::uint8_t>(0x80 >> (y % 8));
    // The diagonal leaves the picture once y reaches the width, as in a 1 x 16384 picture. Without
    // the test this would set bits in the wrong column or write past the end of the vector.
    if (y < width) out[(y / 8) * width + y] |= bit;
    // The rightmost column is set in every row, so a tall narrow picture still has content below
    // its diagonal. With width 1 both statements hit the same byte in row 0, which the OR makes
    // harmless.
    out[(y / 8) * width + width - 1] |= bit;
  }
  return out;
}

// Works on its own copy, so the caller's bytes stay as they were. The cast is there because ~
// yields an int.
Bytes inverted(Bytes bytes) {
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(~b);
  return bytes;
}

TEST(DiagonalBytes, SpellsOutTheExpectedLayout) {
  // The helper itself, against the bytes written out by hand for 16 x 8.
  EXPECT_EQ(diagonal_bytes(16, 8),
            (Bytes{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0, 0xFF}));
  // Rows 8 to 11 fall in the second band, bytes 16 to 31. The diagonal sets one bit in each of
  // columns 8 to 11, from 0x80 down to 0x10, and the last column collects those four bits as 0xF0.
  // The low four bits belong to rows 12 to 15, which do not exist, and stay 0.
  const Bytes twelve = diagonal_bytes(16, 12);
  ASSERT_EQ(twelve.size(), 32u);
  EXPECT_EQ(Bytes(twelve.begin() + 16, twelve.end()),
            (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x40, 0x20, 0x10, 0, 0, 0, 0xF0}));
}

// Each case builds a file, converts it in both passes and compares the bytes with those worked out
// by diagonal_bytes. Pass 1 must announce exactly the size that pass 2 delivers, or addresses
// after the #INCBIN would differ between the passes.
TEST(ReadBitmapFile, Conversions) {
  const std::array<std::uint8_t, 3> white{0xFF, 0xFF, 0xFF};
  const std::array<std::uint8_t, 3> black{0, 0, 0};
  const std::array<std::uint8_t, 3> grey{0x50, 0x50, 0x50};  // brightness 240
  // Brightness 255 either way, brighter than grey; read from the wrong place (one byte
  // further on, or one byte too early) the entry comes out darker than grey.
  const std::array<std::uint8_t, 3> blue{0xFF, 0, 0};
  // Here 0xFF is the entry's last byte, so a read that starts one byte early loses it, while blue
  // has it first and loses it to a read that starts one byte late. A wrong entry position
  // therefore turns colour 1 from lighter to darker than grey and inverts the whole result.
  const std::array<std::uint8_t, 3> red{0, 0, 0xFF};
  struct Case {
    const char* name;
    std::uint16_t header_size;
    // Palette entries of 3 bytes instead of 4. Both lengths are paired with both header sizes, so
    // a reader that derived the entry length from the header size alone would fail two of the four
    // cases.
    bool short_entries;
    std::array<std::uint8_t, 3> colour0, colour1;
    // Rows in a bitmap file are padded to 4 bytes: width 10 needs 2 bytes but takes 4, and width
    // 40 needs 5 but takes 8. The converted bytes hold no padding.
    std::size_t width, height;
    // True when pixels with value 1 come out as one bits, which takes colour 1 to be the darker.
    // The equal palette pins the tie: value 1 then counts as dark.
    bool one_is_dark;
  } cases[] = {
      {"16x8", 40, false, white, black, 16, 8, true},
      {"16x16", 40, false, white, black, 16, 16, true},
      {"core header", 12, false, white, black, 16, 8, true},
      {"reversed palette", 40, false, black, white, 16, 8, false},
      {"equal palette", 40, false, grey, grey, 16, 16, true},
      {"3-byte entries", 40, true, grey, blue, 16, 8, false},
      {"3-byte entries, core header", 12, true, grey, blue, 16, 8, false},
      {"4-byte entries", 40, false, grey, red, 16, 8, false},
      {"4-byte entries, core header", 12, false, grey, red, 16, 8, false},
      {"width 10, padded rows", 40, false, white, black, 10, 8, true},
      {"width 40, two words a row", 40, false, white, black, 40, 8, true},
      {"height 12", 40, false, white, black, 16, 12, true},
      {"height 1", 40, false, white, black, 16, 1, true},
  };
  for (const Case& c : cases) {
    BitmapLayout layout;
    layout.header_size = c.header_size;
    layout.short_entries = c.short_entries;
    layout.colour0 = c.colour0;
    layout.colour1 = c.colour1;
    layout.rows = diagonal_picture(c.width, c.height);
    const std::string file = make_bitmap(layout);
    // When colour 0 is the darker one, set and clear pixels change roles, so each byte is
    // complemented: the first column of the 16 x 8 picture goes from 0x80 to 0x7F.
    const Bytes expected = c.one_is_dark ? diagonal_bytes(c.width, c.height)
                                         : inverted(diagonal_bytes(c.width, c.height));
    // A last band of fewer than 8 rows keeps its missing rows light (zero bits).
    Bytes wanted = expected;
    // For height 12 this visits rows 12 to 15 and clears 0x08 to 0x01 in each column of the last
    // band; for a multiple of 8 it does not run. It matters for an inverted picture, where the
    // complement has set those bits. Without inversion they are zero already.
    for (std::size_t y = c.height; y % 8 != 0; ++y) {
      for (std::size_t x = 0; x < c.width; ++x) {
        wanted[(y / 8) * c.width + x] &= static_cast<std::uint8_t>(~(0x80 >> (y % 8)));
      }
    }

    const Read pass1 = read_bitmap(file, Pass::First);
    EXPECT_EQ(pass1.error, Ok) << c.name;
    EXPECT_EQ(pass1.result.size, wanted.size()) << c.name;
    EXPECT_TRUE(pass1.result.data.empty()) << c.name;  // nothing is read in pass 1

    const Read pass2 = read_bitmap(file, Pass::Second);
    EXPECT_EQ(pass2.error, Ok) << c.name;
    EXPECT_EQ(pass2.result.size, wanted.size()) << c.name;
    EXPECT_EQ(pass2.result.data, wanted) << c.name;
    EXPECT_TRUE(pass2.result.message.empty()) << c.name;
  }
}

TEST(ReadBitmapFile, FitsBelowTheEndOfMemory) {
  // A 16 x 8 picture converts to 16 bytes. A room of 16 is just enough, while 15 and 0 are
  // refused, and pass 1 has to refuse them too although it reads no pixels.
  BitmapLayout layout;
  layout.rows = diagonal_picture(16, 8);
  const std::string file = make_bitmap(layout);
  for (const Pass pass : {Pass::First, Pass::Second}) {
    EXPECT_EQ(read_bitmap(file, pass, 0x10000 - 16).error, Ok);
    EXPECT_EQ(read_bitmap(file, pass, 0x10000 - 15).error, AssembleAddressOverFlow);
    EXPECT_EQ(read_bitmap(file, pass, 0x10000).error, AssembleAddressOverFlow);
  }
}

// Each case changes a valid 16 x 8 bitmap; `pass1_error` is what pass 1 finds from the
// header alone, `pass2_error` what pass 2 finds when it reads the pixels.
TEST(ReadBitmapFile, RejectedFiles) {
  struct Case {
    const char* name;
    // Edits the finished file in place. A plain function pointer is enough because the lambdas
    // capture nothing. The offsets are those of the bitmap headers: 2 file size, 10 pixel offset,
    // 14 header size, 18 width, 22 height, 28 bits per pixel.
    void (*change)(std::string&);
    Error pass1_error;
    Error pass2_error;
  } cases[] = {
      {"valid", [](std::string&) {}, Ok, Ok},
      {"signature", [](std::string& f) { f[1] = 'N'; }, IllegalBitmapFileFormat,
       IllegalBitmapFileFormat},
      {"header size 108", [](std::string& f) { put32(f, 14, 108); }, IllegalBitmapFileFormat,
       IllegalBitmapFileFormat},
      {"header size 40 + 65536", [](std::string& f) { put32(f, 14, 0x10028); },
       IllegalBitmapFileFormat, IllegalBitmapFileFormat},
      {"header above the pixel offset", [](std::string& f) { put32(f, 10, 39); },
       IllegalBitmapFileFormat, IllegalBitmapFileFormat},
      {"pixel offset at the file size",
       [](std::string& f) { put32(f, 10, static_cast<std::uint32_t>(f.size())); },
       IllegalBitmapFileFormat, IllegalBitmapFileFormat},
      {"4 bits per pixel", [](std::string& f) { put16(f, 28, 4); }, IllegalBitmapFileFormat,
       IllegalBitmapFileFormat},
      {"8 bits per pixel", [](std::string& f) { put16(f, 28, 8); }, IllegalBitmapFileFormat,
       IllegalBitmapFileFormat},
      {"shorter than 62 bytes", [](std::string& f) { f.resize(61); }, IllegalBitmapFileFormat,
       IllegalBitmapFileFormat},
      {"empty file", [](std::string& f) { f.clear(); }, IllegalBitmapFileFormat,
       IllegalBitmapFileFormat},
      // Fewer pixel bytes announced than the rows need.
      {"file size field too small",
       [](std::string& f) { put32(f, 2, static_cast<std::uint32_t>(f.size() - 1)); },
       IllegalBitmapFileFormat, IllegalBitmapFileFormat},
      // The header is consistent but the file ends early: only the read finds it.
      {"sizes past the file's end", [](std::string& f) { f.resize(f.size() - 4); }, Ok,
       IllegalBitmapFileFormat},
      {"pixel offset past the file's end",
       [](std::string& f) {
         // The two fields agree with each other: 0xFFFF - 0x8000 leaves 32767 announced pixel
         // bytes, far more than the 32 needed. Pass 1 has nothing to object to, and the fault
         // shows up only when pass 2 looks for pixels at 0x8000.
         put32(f, 2, 0xFFFF);
         put32(f, 10, 0x8000);
       },
       Ok, IllegalBitmapFileFormat},
      {"negative width", [](std::string& f) { put32(f, 18, static_cast<std::uint32_t>(-16)); },
       IllegalBitmapFileFormat, IllegalBitmapFileFormat},
      {"negative height (top-down rows)",
       [](std::string& f) { put32(f, 22, static_cast<std::uint32_t>(-8)); },
       IllegalBitmapFileFormat, IllegalBitmapFileFormat},
      {"huge width and height, low bits 0",
       [](std::string& f) {
         // Cut to 16 bits, both values would be 0 and the file would pass for an empty picture,
         // which is accepted. The full 32-bit values have to be checked.
         put32(f, 18, 0x7FFF0000);
         put32(f, 22, 0x7FFF0000);
       },
       IllegalBitmapFileFormat, IllegalBitmapFileFormat},
      {"width 65536", [](std::string& f) { put32(f, 18, 0x10000); }, IllegalBitmapFileFormat,
       IllegalBitmapFileFormat},
      {"width 65536 + 16", [](std::string& f) { put32(f, 18, 0x10010); }, IllegalBitmapFileFormat,
       IllegalBitmapFileFormat},
      {"height 65536 + 8", [](std::string& f) { put32(f, 22, 0x10008); }, IllegalBitmapFileFormat,
       IllegalBitmapFileFormat},
      {"width and height 65535",
       [](std::string& f) {
         // Either dimension alone is legal, as LargeFields shows. Together they need 65535 rows of
         // 8192 bytes, over 500 million, which the file does not announce. The format error has to
         // win although the result would not fit in memory either.
         put32(f, 18, 0xFFFF);
         put32(f, 22, 0xFFFF);
       },
       IllegalBitmapFileFormat, IllegalBitmapFileFormat},
      {"every field 0xFF",
       [](std::string& f) {
         // Starts at 2 to keep the signature intact; otherwise the signature check would reject
         // the file and the other fields would go untested.
         for (std::size_t i = 2; i < f.size(); ++i) f[i] = '\xFF';
       },
       IllegalBitmapFileFormat, IllegalBitmapFileFormat},
  };
  // The bitmap is built afresh for each case, so one change cannot leak into the next. The first
  // case changes nothing and shows that the rejections come from the changes and not from the base
  // file.
  for (const Case& c : cases) {
    BitmapLayout layout;
    layout.rows = diagonal_picture(16, 8);
    std::string file = make_bitmap(layout);
    c.change(file);
    const Read pass1 = read_bitmap(file, Pass::First);
    EXPECT_EQ(pass1.error, c.pass1_error) << c.name;
    const Read pass2 = read_bitmap(file, Pass::Second);
    EXPECT_EQ(pass2.error, c.pass2_error) << c.name;
    // After an error the size has to be 0, so that a caller cannot advance its address by a
    // rejected file.
    if (pass1.error != Ok) {
      EXPECT_EQ(pass1.result.size, 0u) << c.name;
    }
    if (pass2.error != Ok) {
      EXPECT_EQ(pass2.result.size, 0u) << c.name;
    }
    EXPECT_TRUE(pass2.result.message.empty()) << c.name;
  }
}

// Sizes and offsets past 64 KiB are used whole, and so is every dimension up to 65535.
TEST(ReadBitmapFile, LargeFields) {
  struct Case {
    const char* name;
    // gap moves the pixel data further into the file and tail lengthens the file behind it, so the
    // offset and size fields can pass 0xFFFF while the picture stays small.
    std::size_t width, height, gap, tail;
  } cases[] = {
      {"pixel data past 64 KiB", 1, 16384, 0, 0},
      {"pixel data offset past 64 KiB", 16, 8, 0x10000, 0},
      // Of the file size only its low 16 bits would leave too few pixel bytes.
      {"file size past 64 KiB", 16, 8, 0, 0x10000 - 10},
      {"width 65535", 65535, 8, 0, 0},
      {"height 65535", 1, 65535, 0, 0},
  };
  for (const Case& c : cases) {
    BitmapLayout layout;
    layout.rows = diagonal_picture(c.width, c.height);
    layout.gap = c.gap;
    layout.tail = c.tail;
    const std::string file = make_bitmap(layout);
    // Guards the premise of the test: with a smaller file the fields would fit in 16 bits and the
    // case would prove nothing. A width of 1 still takes 4 bytes a row, so 16384 rows give 65536
    // pixel bytes but only 2048 converted ones.
    ASSERT_GT(file.size(), 0x10000u) << c.name;
    // Used without inversion, so this relies on the layout's default palette making set pixels
    // dark.
    const Bytes wanted = diagonal_bytes(c.width, c.height);
    const Read pass1 = read_bitmap(file, Pass::First);
    EXPECT_EQ(pass1.error, Ok) << c.name;
    EXPECT_EQ(pass1.result.size, wanted.size()) << c.name;
    const Read pass2 = read_bitmap(file, Pass::Second);
    EXPECT_EQ(pass2.error, Ok) << c.name;
    EXPECT_TRUE(pass2.result.data == wanted) << c.name;
    // One byte more than fits below the end of memory.
    const auto past = static_cast<std::uint32_t>(0x10000 - wanted.size() + 1);
    // For width 65535 the result is 65535 bytes, so past is 0x10000 - 65535 + 1 = 2 and the room
    // is 65534, one byte short.
    EXPECT_EQ(read_bitmap(file, Pass::First, past).error, AssembleAddressOverFlow) << c.name;
  }
}

// File header 14, core header 12, two 3-byte palette entries and one padded 4-byte row come to 36
// bytes. The picture is well formed, yet the reader turns down a file below 62 bytes whatever its
// header says.
TEST(ReadBitmapFile, SmallValidCoreHeaderFileIsTooShort) {
  BitmapLayout layout;
  layout.header_size = 12;
  layout.short_entries = true;
  layout.rows = diagonal_picture(8, 1);
  const std::string file = make_bitmap(layout);
  ASSERT_LT(file.size(), 62u);
  EXPECT_EQ(read_bitmap(file, Pass::First).error, IllegalBitmapFileFormat);
}

TEST(ReadBitmapFile, EmptyPictureGivesNoBytes) {
  BitmapLayout layout;
  layout.rows = diagonal_picture(16, 8);
  // The header then announces 0 x 8 while the pixel rows of the 16 x 8 picture remain in the file.
  // A zero width is no format error: the result is an empty success, even in pass 2.
  layout.override_size = true;
  layout.width = 0;
  layout.height = 8;
  const Read read = read_bitmap(make_bitmap(layout), Pass::Second);
  EXPECT_EQ(read.error, Ok);
  EXPECT_EQ(read.result.size, 0u);
  EXPECT_TRUE(read.result.data.empty());
}

TEST(ReadPlainFile, SizesAndEdges) {
  const std::string hundred(100, '\x5A');
  const Read pass1 = read_plain(hundred, Pass::First, 0x1000);
  EXPECT_EQ(pass1.error, Ok);
  EXPECT_EQ(pass1.result.size, 100u);
  EXPECT_TRUE(pass1.result.data.empty());
  const Read pass2 = read_plain(hundred, Pass::Second, 0x1000);
  EXPECT_EQ(pass2.error, Ok);
  EXPECT_EQ(pass2.result.size, 100u);
  EXPECT_EQ(pass2.result.data, Bytes(100, 0x5A));

  // The limit is inclusive in both passes: 100 bytes at 0xFF9C end exactly at 0x10000, and a file
  // of 0x10000 bytes fills the whole memory from address 0. One byte more is an address overflow.
  for (const Pass pass : {Pass::First, Pass::Second}) {
    EXPECT_EQ(read_plain(hundred, pass, 0x10000 - 100).error, Ok);
    EXPECT_EQ(read_plain(hundred, pass, 0x10000 - 99).error, AssembleAddressOverFlow);
    EXPECT_EQ(read_plain(std::string(0x10000, '\1'), pass, 0).result.size, 0x10000u);
    EXPECT_EQ(read_plain(std::string(0x10001, '\1'), pass, 0).error, AssembleAddressOverFlow);
  }
}

// Pass 1 takes the size alone, and 0 is a valid size. Pass 2 has to read, and getting no bytes
// counts as a failed read. The message is kept apart from the error code because a run prints it
// ahead of the error line.
TEST(ReadPlainFile, EmptyFileIsAcceptedInPass1AndCannotBeReadInPass2) {
  const Read pass1 = read_plain("", Pass::First);
  EXPECT_EQ(pass1.error, Ok);
  EXPECT_EQ(pass1.result.size, 0u);
  const Read pass2 = read_plain("", Pass::Second);
  EXPECT_EQ(pass2.error, IllegalBinaryFileFormat);
  EXPECT_EQ(pass2.result.message, "File read error.\n");
  EXPECT_EQ(pass2.result.size, 0u);
}

class IncludeDataFile : public testing::Test {
 protected:
  // Deleting first clears what an interrupted earlier run may have left, since TearDown would not
  // have run then.
  void SetUp() override {
    dir_ = testing_support::test_directory();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The stream is a temporary that dies at the end of its statement, so the bytes are flushed and
  // the file is closed before the path is handed out.
  std::string write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return (dir_ / name).string();
  }

  std::filesystem::path dir_;
};

TEST_F(IncludeDataFile, BitmapByItsExtensionInAnyCase) {
  BitmapLayout layout;
  layout.rows = diagonal_picture(16, 8);
  const std::string bitmap = make_bitmap(layout);
  struct Case {
    const char* name;
    std::uint32_t size;  // 16 bytes as a bitmap, the file's length as plain bytes
  } cases[] = {
      {"logo.bmp", 16},
      {"LOGO.BMP", 16},
      {"logo.bMp", 16},
      {"a.b.Bmp", 16},
      {"logo.bmp.bin", static_cast<std::uint32_t>(bitmap.size())},
      {"logo.bmpx", static_cast<std::uint32_t>(bitmap.size())},
      {"logobmp", static_cast<std::uint32_t>(bitmap.size())},
  };
  // The same bytes are written under every name, so the size alone tells which reader was chosen.
  // Only the last extension counts, in any case, and it needs its dot: logo.bmp.bin and logobmp
  // are taken as plain bytes.
  for (const Case& c : cases) {
    IncbinResult result;
    EXPECT_EQ(include_data_file(write(c.name, bitmap), {Pass::Second}, result), Ok) << c.name;
    EXPECT_EQ(result.size, c.size) << c.name;
    EXPECT_EQ(result.data.size(), c.size) << c.name;
    EXPECT_TRUE(result.opened);
  }
  // Plain bytes under a bitmap name are no bitmap.
  IncbinResult result;
  EXPECT_EQ(include_data_file(write("text.BMP", "plain bytes"), {Pass::First}, result),
            IllegalBitmapFileFormat);
}

TEST_F(IncludeDataFile, FilesThatCannotBeOpened) {
  // A directory with a bitmap extension, to show that the name alone does not get it as far as the
  // bitmap reader. Like /dev/zero, which would never end, it is not a regular file and is reported
  // as if it could not be opened.
  std::filesystem::create_directory(dir_ / "folder.bmp");
  for (const std::string& name :
       {(dir_ / "missing.bin").string(), (dir_ / "missing.bmp").string(),
        (dir_ / "folder.bmp").string(), dir_.string(), std::string("/dev/zero")}) {
    // The room is 0 here, yet the error is about the name and not about the address: opening comes
    // before any check of size.
    for (const Pass pass : {Pass::First, Pass::Second}) {
      IncbinResult result;
      EXPECT_EQ(include_data_file(name, {pass, 0}, result), IllegalBinaryFileFormat) << name;
      EXPECT_EQ(result.message, "Invalid Binary File Name.\n");
      EXPECT_FALSE(result.opened);
      EXPECT_EQ(result.size, 0u);
    }
  }
}

// Whole runs: the console text shown before the error, the error line and its pass.
TEST(IncbinRuns, Errors) {
  namespace fs = std::filesystem;
  // The source lines carry full paths and are composed before the run, so this has to be the same
  // directory that assemble() hands to the callback below.
  const std::string dir = testing_support::test_directory().string() + "/";
  BitmapLayout layout;
  layout.rows = diagonal_picture(16, 8);
  const std::string bitmap = make_bitmap(layout);
  std::string four_bit = bitmap;
  put16(four_bit, 28, 4);
  // Only the last pixel byte is gone and the header still announces it, so pass 1 succeeds and
  // pass 2 fails. The 4-bit file is already refused in pass 1.
  const std::string cut_short = bitmap.substr(0, bitmap.size() - 1);
  struct Case {
    std::string line;  // the second line, after " ORG &H100"
    std::string console_end;
    bool pass2;
  } cases[] = {
      {" #INCBIN", "LINE:2 ERROR CODE:009 Illegal Operand\n", false},
      {" #INCBIN ()", "LINE:2 ERROR CODE:024 Invalid Include File Name\n", false},
      {" #INCBIN ab", "LINE:2 ERROR CODE:024 Invalid Include File Name\n", false},
      {" #INCBIN abc", "LINE:2 ERROR CODE:009 Illegal Operand\n", false},
      {" #INCBIN (" + dir + "none.bmp)",
       "Invalid Binary File Name.\n00002:0100                         #INCBIN (" + dir +
           "none.bmp)\nLINE:2 ERROR CODE:027 Illegal Binary File Format\n",
       false},
      {" #INCBIN (" + dir + "empty.bin)",
       "File read error.\n00002:0100                         #INCBIN (" + dir +
           "empty.bin)\nLINE:2 ERROR CODE:027 Illegal Binary File Format\n",
       true},
      {" #incbin (" + dir + "four.bmp)", "LINE:2 ERROR CODE:028 Illegal Bitmap File Format\n",
       false},
      {" #INCBIN (" + dir + "short.bmp)", "LINE:2 ERROR CODE:028 Illegal Bitmap File Format\n",
       true},
      {" ORG &HFFF1\n #INCBIN (" + dir + "logo.bmp)",
       "LINE:3 ERROR CODE:020 Assemble Address Over Flow\n", false},
      {" DS &HFEFF\n #INCBIN (" + dir + "two.bin)",
       "LINE:3 ERROR CODE:020 Assemble Address Over Flow\n", false},
  };
  for (const Case& c : cases) {
    const auto run =
        testing_support::assemble(" ORG &H100\n" + c.line + "\n", {}, {}, [&](const fs::path& d) {
          std::ofstream(d / "empty.bin", std::ios::binary);
          std::ofstream(d / "two.bin", std::ios::binary) << "ab";
          std::ofstream(d / "logo.bmp", std::ios::binary) << bitmap;
          std::ofstream(d / "four.bmp", std::ios::binary) << four_bit;
          std::ofstream(d / "short.bmp", std::ios::binary) << cut_short;
        });
    // The expected exit status is taken from the three digits after "CODE:", so the table states
    // it once. stoi reads base 10, so "027" gives 27 and not an octal value.
    const int code = std::stoi(c.console_end.substr(c.console_end.find("CODE:") + 5, 3));
    EXPECT_EQ(run.status, code) << c.line;
    EXPECT_TRUE(run.console.ends_with(c.console_end)) << run.console;
    // The pass 1 end mark appears on the console only if pass 1 got through, which tells in which
    // pass the error arose.
    EXPECT_EQ(run.console.find(" PASS 1 END ") != std::string::npos, c.pass2) << c.line;
  }
}

TEST(IncbinRuns, BytesBeforeAnyOrgArePlacedFromZero) {
  namespace fs = std::filesystem;
  const std::string dir = testing_support::test_directory().string() + "/";
  const auto run = testing_support::assemble(
      " #INCBIN (" + dir + "t.bin)\n", {}, {},
      [&](const fs::path& d) { std::ofstream(d / "t.bin", std::ios::binary) << "\x01\x02\x03"; });
  ASSERT_EQ(run.status, 0) << run.console;
  // The header line gives start 0 and last address 2. The data line ends in the checksum 01 + 02 +
  // 03 = 06. In the listing the address after the three bytes is 0003, on the line after the only
  // source line.
  EXPECT_EQ(run.files.at("t.bas"), "999 DATA T.BIN,&H0,&H2,&H0\r\n1000 DATA 010203,06\r\n\x1a");
  EXPECT_NE(run.files.at("t.lst").find("00002:0003  "), std::string::npos) << run.files.at("t.lst");
}

}  // namespace
}  // namespace hdas
