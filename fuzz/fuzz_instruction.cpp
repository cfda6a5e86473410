// One instruction line through a whole run, in byte mode and in word mode: the line stands
// in a small program with a label before and after it, so that jumps reach both ways.
// Use with instruction.dict.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "driver/assembler.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view Before = " ORG &H1000\nBACK: NOP\nN: EQU 5\n";
constexpr std::string_view After = "\nFWD: DB 0\n";

// One directory per process, removed when the fuzzer exits.
struct Directory {
  fs::path path = fs::temp_directory_path() / ("hdas-fuzz-instruction-" + std::to_string(getpid()));
  Directory() { fs::create_directories(path); }
  ~Directory() { fs::remove_all(path); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Directory directory;
  static std::FILE* console = std::fopen("/dev/null", "w");
  std::string_view line(reinterpret_cast<const char*>(data), size);
  line = line.substr(0, line.find_first_of(std::string_view("\n\x1a", 2)));
  if (line.size() > 255) return 0;
  const fs::path source = directory.path / "line.asm";
  std::ofstream(source, std::ios::binary) << Before << line << After;
  for (const bool word_mode : {false, true}) {
    hdas::Options options;
    options.source_name = source.string();
    options.word_mode = word_mode;
    hdas::assemble_file(options, {}, console);
  }
  return 0;
}
