// Writes a generated benchmark source to standard output, for timing the assembler from
// the shell (bench/compare_gas.sh):
//   hdas_generate [--x86] [--instructions] [--conditionals] [--lines N] [--symbols N]
//   hdas_generate --full-program LABELS   (the 64 KiB program with instructions)
//   hdas_generate --labels LABELS         (labels with references to them)

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "source_generator.h"

int main(int argc, char** argv) {
  hdas::bench::LargeSource shape;
  hdas::bench::Flavour flavour = hdas::bench::Flavour::Hd61700;
  std::size_t program_labels = 0;
  std::size_t labels = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--x86") {
      flavour = hdas::bench::Flavour::X86;
    } else if (arg == "--instructions") {
      shape.features.instructions = true;
    } else if (arg == "--conditionals") {
      shape.features.conditionals = true;
    } else if (arg == "--lines" && i + 1 < argc) {
      shape.lines = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--symbols" && i + 1 < argc) {
      shape.equ_symbols = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--full-program" && i + 1 < argc) {
      program_labels = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--labels" && i + 1 < argc) {
      labels = std::strtoull(argv[++i], nullptr, 10);
    } else {
      std::fprintf(stderr,
                   "usage: hdas_generate [--x86] [--instructions] [--conditionals] "
                   "[--lines N] [--symbols N]\n       hdas_generate --full-program LABELS\n"
                   "       hdas_generate --labels LABELS\n");
      return 2;
    }
  }
  std::string source;
  if (program_labels != 0) {
    source = hdas::bench::generate_full_program(program_labels, {true, true});
  } else if (labels != 0) {
    source = hdas::bench::generate_labels_source(labels);
  } else {
    source = hdas::bench::generate_large_source(shape, flavour);
  }
  return std::fwrite(source.data(), 1, source.size(), stdout) == source.size() ? 0 : 1;
}
