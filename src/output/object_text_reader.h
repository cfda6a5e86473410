#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/object_text.h"

namespace hdas {

// The kinds of program text a file may hold, told apart by their content.
enum class ProgramText : std::uint8_t { Basic, Pbf, Ql, Pascal, IntelHex, None };

// The kind of text `content` holds, from its first line; None for anything else (such
// as a raw image).
ProgramText recognise_program_text(std::string_view content);

// What an object text or an Intel HEX file says of its program.
struct ReadProgram {
  ProgramText kind = ProgramText::None;
  std::string program_name;   // the .bas and .pbf header's name, as written
  bool has_header = false;    // .bas, .pbf and .ql give the start, end and execute addresses
  std::uint16_t start = 0;    // S: the first ORG's address (a word address in word mode)
  std::uint16_t end = 0;      // E, as written
  std::uint16_t execute = 0;  // X
  // Intel HEX: the byte address of the first byte. The texts carry no such address
  // beyond their header's start.
  std::uint32_t load_address = 0;
  // Intel HEX: the address of a start-address record (type 03 segment and offset, or
  // type 05 linear) of four bytes, the last one when there are several.
  bool has_start_address = false;
  std::uint32_t start_address = 0;
  std::vector<std::uint8_t> data;
};

// Where and why a text could not be read.
struct ReadFailure {
  std::size_t line = 0;  // counted from 1; 0 for the text as a whole
  std::string message;   // names the field where there is one
};

// Reads an object text written by the assembler (any of the four layouts) or an Intel HEX
// file, verifying every checksum and the layout of every line. In word mode the .ql
// header's end address counts the doubled location counter, which gives the number of
// bytes. False, with the failure, for a text that does not read back as a whole program.
bool read_program_text(std::string_view content, bool word_mode, ReadProgram& out,
                       ReadFailure& failure);

// The object text format of a kind, for the kinds that are object texts.
bool object_format_of(ProgramText kind, OutputFormat& format);

}  // namespace hdas
