// The bitmap reader on arbitrary file bytes, in both passes and near the end of memory.
// Both passes must agree on the size, and pass 2 must hand back exactly that many bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "source/incbin.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

hdas::Error read(const std::uint8_t* data, std::size_t size, hdas::Pass pass,
                 std::uint32_t location_counter, hdas::IncbinResult& result) {
  std::unique_ptr<std::FILE, FileCloser> file(
      fmemopen(const_cast<std::uint8_t*>(data), size, "rb"));
  if (!file) __builtin_trap();
  return hdas::read_bitmap_file(file.get(), {pass, 0x10000 - location_counter}, result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;  // a memory stream needs at least one byte
  // Sometimes start close to the end of memory, so that the size test is reached.
  const std::uint32_t location_counter = size % 7 == 0 ? 0x10000 - (size & 0xFFF) : 0;
  hdas::IncbinResult pass1;
  const hdas::Error e1 = read(data, size, hdas::Pass::First, location_counter, pass1);
  hdas::IncbinResult pass2;
  const hdas::Error e2 = read(data, size, hdas::Pass::Second, location_counter, pass2);
  if (!pass1.data.empty()) __builtin_trap();  // pass 1 never produces bytes
  if (e1 != hdas::Ok && e2 != e1) __builtin_trap();
  if (e2 == hdas::Ok && (pass2.size != pass1.size || pass2.data.size() != pass2.size)) {
    __builtin_trap();
  }
  if (e2 != hdas::Ok && pass2.size != 0) __builtin_trap();
  return 0;
}
