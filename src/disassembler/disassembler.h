#pragma once

// A program back into source that the assembler turns into the same bytes again (and,
// for an object text, into the same object text, with the command line that the source
// opens with).

#include <span>
#include <string>
#include <vector>

#include "disassembler/program.h"
#include "disassembler/symbol_names.h"
#include "disassembler/units.h"
#include "hd61700/forms.h"

namespace hdas::dis {

struct DisassemblyOptions {
  Dialect dialect = Dialect::AI;
  bool data_labels = true;
  bool addresses = false;          // each line's address and bytes as a trailing comment
  std::vector<AddressRange> data;  // checked with check_data_ranges
  std::vector<SymbolName> symbols;
  std::string source_name = "prog.asm";  // for the command line in the opening comment
  std::string input_name;                // named in the second comment line
};

struct Disassembly {
  std::string text;
  std::vector<std::string> notes;  // for standard error: names that could not be used
};

// Regions inside the program and not overlapping; on success sorted. Otherwise false
// with the message.
bool check_data_ranges(const Program& program, std::vector<AddressRange>& ranges,
                       std::string& message);

Disassembly disassemble(const Program& program, const DisassemblyOptions& options,
                        const InstructionForms& forms);

// The assembler's command line that gives the program back from the source: the
// format option, /o with the program name, /w in word mode ("hd61700-as game.asm /q").
std::string reproducing_command(const Program& program, const std::string& source_name);

// A word of a shell command: as it is when it needs no quotes, else quoted.
std::string shell_word(std::string_view text);

}  // namespace hdas::dis
