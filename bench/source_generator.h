#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace hdas::bench {

// Which assembler a generated source is written for. The x86 flavour mirrors the HD61700
// source line for line (labels, comments, blank lines, data, short instructions, skipped
// conditional blocks) for the GNU assembler (`as --32`), so that the two can be timed on
// sources of the same shape.
enum class Flavour { Hd61700, X86 };

// What the generated sources may use. Instructions and conditional blocks are switches so
// that a source can be generated for an assembler that refuses them: without
// instructions the code section is DB/DW data, without conditionals the skipped blocks
// are comment lines.
struct Features {
  bool instructions = false;
  bool conditionals = false;
};

// A long source: `equ_symbols` EQU lines, a code section of at most about 60 KiB that
// uses the symbols (labels every few lines, forward and backward jumps), and filler
// blocks up to `lines` lines: comments, blank lines, label lines and skipped conditional
// blocks. Exactly `lines` lines, each ended by LF.
struct LargeSource {
  std::size_t lines = 1'000'000;
  std::size_t equ_symbols = 100'000;
  Features features;
};
std::string generate_large_source(const LargeSource& shape, Flavour flavour = Flavour::Hd61700);

// A program that fills 64 KiB exactly: instructions of every family
// (or data without them), `labels` labels, JR jumps back, JP and CAL jumps both ways,
// references and data; meant to be assembled with relocation.
std::string generate_full_program(std::size_t labels, Features features);

// `labels` distinct labels with references to them: label lines, data lines and EQU lines
// that refer back to earlier labels, some with comments. Three bytes per eight labels
// keep even 131072 labels inside 64 KiB.
std::string generate_labels_source(std::size_t labels);

// Writes main.asm and `depth` include files into `dir`, each including the next one, and
// returns the main file's path. Needs #INCLUDE.
std::filesystem::path write_nested_includes(const std::filesystem::path& dir, std::size_t depth);

}  // namespace hdas::bench
