#pragma once

// The bytes of a data region as DB and DW lines. A line ends where the next label stands,
// so that every label of the region starts a line. In word mode every line holds whole
// words (the assembler pads a statement to a whole word).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "disassembler/labels.h"
#include "disassembler/program.h"

namespace hdas::dis {

struct DataStyle {
  // Runs of at least 4 printable characters as DB "TEXT"; else only DB &H.. lines.
  bool strings = true;
  // A word whose value is the address of a label inside the program as DW NAME (a
  // table of jump targets, or of messages; it may also be a coincidence).
  bool tables = false;
};

struct DataLine {
  std::size_t offset = 0;  // in the program's bytes
  std::size_t size = 0;
  std::string_view mnemonic;  // "DB" or "DW"
  std::string operands;
  bool bytes = false;  // DB &H..,&H.. (neither characters nor words)
};

// The lines of the `size` bytes at `offset`, lines of bytes at most 8 long.
std::vector<DataLine> data_lines(const Program& program, std::size_t offset, std::size_t size,
                                 const Labels& labels, const DataStyle& style);

}  // namespace hdas::dis
