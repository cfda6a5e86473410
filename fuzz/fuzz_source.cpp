// A whole run on an arbitrary source file, with and without word mode and relocation.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "driver/assembler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One directory per process, removed when the fuzzer exits.
  static const struct Directory {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("hdas-fuzz-" + std::to_string(getpid()));
    Directory() { std::filesystem::create_directories(path); }
    ~Directory() { std::filesystem::remove_all(path); }
  } directory;
  const std::filesystem::path& dir = directory.path;
  const auto source = dir / "fuzz.asm";
  std::ofstream(source, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  static std::FILE* console = std::fopen("/dev/null", "w");
  hdas::Options options;
  options.source_name = source.string();
  options.word_mode = size % 2 == 1;
  options.relocation = size % 3 == 0;
  options.tab_listing = size % 5 == 0;
  options.output_format = static_cast<hdas::OutputFormat>(size % 4);
  hdas::assemble_file(options, {}, console);
  return 0;
}
