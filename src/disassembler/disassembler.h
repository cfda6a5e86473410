#pragma once

// A program back into source that the assembler turns into the same bytes again (and,
// for an object text, into the same object text, with the command line that the source
// opens with).

#include <span>
#include <string>
#include <vector>

#include "disassembler/program.h"
#include "disassembler/units.h"
#include "hd61700/forms.h"
#include "output/symbol_file_reader.h"

namespace hdas::dis {

struct DisassemblyOptions {
  Dialect dialect = Dialect::AI;
  bool data_labels = true;
  bool addresses = false;          // each line's address and bytes as a trailing comment
  std::vector<AddressRange> data;  // checked with check_data_ranges
  // The flow of control followed from the entry points (trace.h): the bytes it reaches are
  // instructions, the others data, written as characters and bytes. Without it every byte
  // outside the data regions is decoded, one instruction after the other, and data is
  // written as before tracing came: bytes with their characters in a comment.
  bool trace = true;
  std::vector<AddressRange> code;      // checked with check_code_ranges
  std::vector<std::uint16_t> entries;  // checked with check_entry
  bool tables = false;                 // DW lines for words that are labels' addresses
  // A short form's register as $SX, $SY, $SZ always; without it as $31, $30, $0 where the
  // assembler reads that as the same instruction.
  bool specific = false;
  std::vector<SymbolName> symbols;
  std::string source_name = "prog.asm";  // for the command line in the opening comment
  std::string input_name;                // named in the second comment line
};

struct Disassembly {
  std::string text;
  std::vector<std::string> notes;  // for standard error: names that could not be used
  // How the bytes were split: "traced from &H7000 (execute address): 39 bytes of code, 2
  // bytes of data".
  std::string split;
};

// Regions inside the program and not overlapping; on success sorted. Otherwise false
// with the message.
bool check_data_ranges(const Program& program, std::vector<AddressRange>& ranges,
                       std::string& message);
// The same of the --code regions, which must not overlap the (checked) data regions either.
bool check_code_ranges(const Program& program, std::vector<AddressRange>& ranges,
                       std::span<const AddressRange> data, std::string& message);
// An --entry inside the program and outside the (checked) data regions.
bool check_entry(const Program& program, std::uint16_t address, std::span<const AddressRange> data,
                 std::string& message);

Disassembly disassemble(const Program& program, const DisassemblyOptions& options,
                        const InstructionForms& forms);

// The assembler's command line that gives the program back from the source: the
// format option, /o with the program name, /w in word mode ("hd61700-as game.asm /q").
std::string reproducing_command(const Program& program, const std::string& source_name);

// A word of a shell command: as it is when it needs no quotes, else quoted.
std::string shell_word(std::string_view text);

}  // namespace hdas::dis
