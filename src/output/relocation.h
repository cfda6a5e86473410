#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output/output_file.h"
#include "source/statement.h"

namespace hdas {

// One address word of the program: where it stands and where it points, both as byte
// offsets from the program's start.
struct RelocationEntry {
  std::uint32_t word_offset = 0;
  std::uint32_t target_offset = 0;
};

// What decides whether a value is an address inside the program.
struct RelocationScope {
  std::uint16_t start_address = 0;  // S, the first ORG's address
  // The location counter at the end of pass 1: the program covers [S, program_end). Not
  // wrapped, so a program that ends at 65536 covers its last byte.
  std::uint32_t program_end = 0;
  // Word mode: addresses count 16-bit words and the target offset is twice the word
  // difference, so that both numbers of an entry count bytes of the image.
  bool word_mode = false;
};

// Appends the entries of a DW statement or an absolute JP, CAL, LDW or PRE instruction
// whose bytes stand at `image_offset` of the image: the values that statement processing
// marked as using an address symbol (Statement::address_values) and that lie inside the
// program.
void find_relocation_entries(const Statement& statement, std::uint32_t image_offset,
                             const RelocationScope& scope, std::vector<RelocationEntry>& entries);

// The relocation table file: DW lines with the execute offset, a marker, one line per
// address word and the total byte count.
class RelocationFile {
 public:
  // Creates the file and writes the two opening lines; false when it cannot be created.
  bool create(const std::string& name);
  void add(const RelocationEntry& entry);
  // Writes the closing line and then the execute offset into the first line.
  void complete(std::uint32_t program_bytes, std::uint32_t execute_offset);
  bool close() { return file_.close(); }
  void discard() { file_.discard(); }
  int error_number() const { return file_.error_number(); }

 private:
  OutputFile file_;
  std::uint32_t reloc_bytes_ = 0;
};

}  // namespace hdas
