#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "common/file_identity.h"
#include "source/field_splitter.h"
#include "source/line_reader.h"
#include "source/macro_table.h"
#include "source/pass_state.h"
#include "source/set_symbol.h"
#include "source/source_stack.h"
#include "symbols/symbol_table.h"

namespace hdas {

// Directive codes of the PseudoOpTable; every other line is an instruction (128).
enum StatementKind : std::uint16_t {
  KindEqu = 0,
  KindOrg = 1,
  KindStart = 2,
  KindDs = 3,
  KindDb = 4,
  KindDw = 5,
  KindLevel = 6,
  KindInclude = 7,
  KindList = 8,
  KindNolist = 9,
  KindEject = 10,
  KindIncbin = 11,
  KindAi = 12,
  KindKc = 13,
  KindEu = 14,
  // A macro's definition, its body lines and its uses: no bytes of their own.
  KindMacro = 15,
  KindInstruction = 128,
};

enum ConditionalCode : std::uint16_t { CondIf = 0, CondElse = 1, CondEndif = 2, CondNone = 128 };

struct DirectiveRow {
  std::string_view name;
  std::uint16_t code;
};

inline constexpr DirectiveRow PseudoOpTable[] = {
    {"EQU", KindEqu},    {"ORG", KindOrg},        {"START", KindStart},  {"DS", KindDs},
    {"DB", KindDb},      {"DW", KindDw},          {"LEVEL", KindLevel},  {"#INCLUDE", KindInclude},
    {"#LIST", KindList}, {"#NOLIST", KindNolist}, {"#EJECT", KindEject}, {"#INCBIN", KindIncbin},
    {"#AI", KindAi},     {"#KC", KindKc},         {"#EU", KindEu},
};

inline constexpr DirectiveRow ConditionalDirectiveTable[] = {
    {"#IF", CondIf},
    {"#ELSE", CondElse},
    {"#ENDIF", CondEndif},
};

// The macro directives, which no table above holds: the first and the last line of a
// definition.
inline constexpr std::string_view MacroDirective = "#MACRO";
inline constexpr std::string_view EndMacroDirective = "#ENDM";
inline constexpr std::string_view MacroDirectives[] = {MacroDirective, EndMacroDirective};

// The code of the row whose name equals the upper-cased name, or 128.
std::uint16_t lookup_pseudo_op(std::string_view upper_name);
std::uint16_t lookup_conditional(std::string_view upper_name);

// A file that #INCLUDE or #INCBIN could not open or read: the path tried (the name as
// written when it was found nowhere) and the system's reason. Empty when there is none.
struct FileFailure {
  std::string name;
  std::string reason;
};

// Everything one source line leaves for the driver, the encoder and the outputs; rebuilt
// from zero for every line and valid until the next one.
struct Statement {
  std::uint16_t kind = KindInstruction;
  std::uint16_t template_index = 0;
  std::uint16_t address = 0;
  // Size in bytes. Wider than 16 bits on purpose: in word mode a DS of 65535 bytes is
  // rounded to 65536, and a later ORG leaves two bytes per word of its gap.
  std::uint32_t byte_count = 0;
  // Zero beyond the statement's length. Nothing writes past max(byte_count, 8), so clear()
  // needs to empty only that much.
  std::array<std::uint8_t, 256> bytes{};
  std::uint16_t kc_reinterpreted = 0;
  bool kc_warning = false;  // the listing reports the KC reading (in the AI dialect)
  // The line comes from the expansion of a macro (listed with "+" after its number), or
  // is a line of a macro's body, listed as written.
  bool in_expansion = false;
  bool listed_as_written = false;
  std::uint16_t jr_sign = 0;
  std::array<std::uint16_t, 5> operand_value{};  // operands 1..4
  std::vector<std::uint8_t> incbin_data;
  // A fixed console text that the driver shows before the line's error (#INCBIN).
  std::string_view console_message;
  FileFailure file_failure;
  Fields fields;               // copies of the line's fields
  LineBuffer line;             // the line just read, where label_in_line() finds the label's bytes
  std::string upper_mnemonic;  // scratch: the mnemonic upper-cased, reused for every line

  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void clear(std::uint32_t location_counter);
  // The label's bytes where the line just read holds them, for the symbol table to keep
  // when they lie in the main source (see KeptText); the field's copy when the label does
  // not stand there as written.
  std::string_view label_in_line() const;
};

// What statement processing works on: the run's symbols, the pass state, the open
// sources and the command-line definitions.
struct StatementContext {
  SymbolTable& symbols;
  PassState& pass;
  SourceStack& sources;
  std::span<const SetSymbol> set_symbols;
  // The /i directories: with any of them, #INCLUDE and #INCBIN names are also looked for
  // beside the including file and in these (see search_candidates).
  std::span<const std::string> search_dirs{};
  int current_pass = 0;  // 0 in pass 1, 1 in pass 2
  // Set in pass 1 when an EQU label is left undefined (its value was not known yet, or a
  // command-line name stood in its place): only then has pass 2 any EQU label to look up
  // and define. It outlives the reset of the pass state between the passes.
  bool equ_deferred = false;
  // The files this run writes: #INCLUDE and #INCBIN refuse to read any of them.
  FileSet outputs{};
  // The macros defined in pass 1; pass 2 uses them as they are.
  MacroTable macros{};
};

// Reads, splits and handles the next source line. Ok (also for empty, comment-only and
// skipped lines and the end of an included file), EndOfSource at the end of the main
// file, or the line's error.
Error process_statement(StatementContext& context, Statement& statement);

// Pass 2, after process_statement: produces an instruction's bytes and checks START.
Error encode_statement(const StatementContext& context, Statement& statement, bool word_mode);

}  // namespace hdas
