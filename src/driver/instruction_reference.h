#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "common/dialect.h"
#include "hd61700/forms.h"

namespace hdas {

inline constexpr std::string_view InstructionsOption = "--instructions";

// True when the command line asks for the instruction reference: "--instructions" as the
// first argument while no file of exactly that name exists (a command line that named
// such a file has always assembled it, and still does; ./--instructions always names it).
bool wants_instruction_reference(std::span<const std::string_view> arguments);

// The facts of every row that the mnemonic reaches in the dialect, as text for a
// terminal: its forms, lengths, bytes and fields, LEVEL 0, relative jumps, its names in the
// three dialects and an example. Every mnemonic of the dialect when `mnemonic` is empty;
// an empty text for a mnemonic that the dialect does not have.
std::string instruction_reference_text(const InstructionForms& forms, std::string_view mnemonic,
                                       Dialect dialect);

// Runs "--instructions [MNEMONIC] [/ai | /kc | /eu]" (`arguments` as main receives them):
// the reference on `out`; a mnemonic the dialect lacks, with the closest names, or
// arguments that are neither, on `err`. Returns the exit status, 0 or 1.
int run_instruction_reference(std::span<const std::string_view> arguments, std::FILE* out,
                              std::FILE* err);

}  // namespace hdas
