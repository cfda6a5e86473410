#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace hdas {

enum class OutputFormat : std::uint8_t { Basic = 0, Pbf = 1, Ql = 2, Pascal = 3 };

// The file extension of each format: ".bas", ".pbf", ".ql", ".pas".
std::string_view object_extension(OutputFormat format);

// What the object text is made of, taken at the end of a successful run.
struct ObjectProgram {
  std::string_view program_name;       // P, after program_name() below
  std::uint16_t start = 0;             // S: the first ORG's address
  std::uint16_t end = 0;               // E: final location counter - 1 (doubled first in word mode)
  std::uint16_t execute = 0;           // X: the START address, 0 without START
  std::span<const std::uint8_t> data;  // the N program bytes, N >= 1
};

// The name written into the object text: a /O name unchanged, otherwise the upper-cased
// source file part with its extension replaced by ".EXE" (START given) or ".BIN".
std::string program_name(std::string_view target_name, bool target_name_given, bool start_given);

// Receives a text in order, in pieces that end with whole lines (the last one with the end
// of the text).
using TextSink = std::function<void(std::string_view)>;

// The object text with "\n" line ends (the output file turns each into CR LF), including
// the final 0x1A byte of the formats that have one, handed to `sink` piece by piece.
void format_object_text(OutputFormat format, const ObjectProgram& program, const TextSink& sink);

// The whole object text with "\n" line ends (the output file turns each into CR LF),
// including the final 0x1A byte of the formats that have one.
std::string format_object_text(OutputFormat format, const ObjectProgram& program);

}  // namespace hdas
