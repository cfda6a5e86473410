// A whole run on an arbitrary source file. The first byte chooses the options: bits 0-1
// the dialect (3: AI with a NAME=VALUE definition), bit 2 /w, bit 3 /r, bit 4 /tab, bit 5
// /n, bits 6-7 the object format. The rest is the source. The raw image, Intel HEX,
// symbol file and dependency file are always written (/b /h /y /d), and the diagnostics of
// /g with the notes on the error; with the NAME=VALUE definition the directory is also a
// /i directory. An include file and a binary file stand beside it, so that
// #INCLUDE (inc.asm) and #INCBIN (bin.bin) reach real files.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/assembler.h"

namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const char* data, std::size_t size) {
  std::ofstream(path, std::ios::binary).write(data, static_cast<std::streamsize>(size));
}

// One directory per process, removed when the fuzzer exits.
struct Directory {
  fs::path path = fs::temp_directory_path() / ("hdas-fuzz-" + std::to_string(getpid()));
  Directory() {
    fs::create_directories(path);
    const std::string include =
        "; an included file\nINC: DB 1,2,3\n LDW $2,INC\n#IF 0\n DB 9\n#ENDIF\n DW INC";
    write_file(path / "inc.asm", include.data(), include.size());
    const char binary[] = {'\x00', '\x01', '\x7f', '\x80', '\xff', '\x1a', '\r', '\n', 'B', 'M'};
    write_file(path / "bin.bin", binary, sizeof binary);
  }
  ~Directory() { fs::remove_all(path); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Directory directory;
  static std::FILE* console = std::fopen("/dev/null", "w");
  if (size == 0) return 0;
  const fs::path source = directory.path / "fuzz.asm";
  write_file(source, reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::uint8_t choice = data[0];
  hdas::Options options;
  options.source_name = source.string();
  const unsigned dialect = choice & 3u;
  options.dialect = dialect == 3 ? hdas::Dialect::AI : static_cast<hdas::Dialect>(dialect);
  options.word_mode = (choice & 4u) != 0;
  options.relocation = (choice & 8u) != 0;
  options.tab_listing = (choice & 16u) != 0;
  options.level_default = (choice & 32u) == 0;
  options.output_format = static_cast<hdas::OutputFormat>(choice >> 6);
  options.raw_image = options.intel_hex = options.symbol_file = options.dependency_file = true;
  options.diagnostics = true;
  std::vector<hdas::SetSymbol> set_symbols;
  if (dialect == 3) {
    set_symbols.push_back({"SETNAME", "&H10"});
    options.search_dirs = {directory.path.string()};
  }
  hdas::assemble_file(options, set_symbols, console, console);
  return 0;
}
