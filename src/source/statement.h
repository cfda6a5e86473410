#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "common/file_identity.h"
#include "common/pass.h"
#include "source/condition_stack.h"
#include "source/field_splitter.h"
#include "source/listing_state.h"
#include "source/location.h"
#include "source/macro_table.h"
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
  // A macro's definition, its body lines and its uses, and the lines of repeat blocks
  // (#REPT, its body as read, #ENDR) and #EXITM: no bytes of their own.
  KindMacro = 15,
  KindInstruction = 128,
};

enum ConditionalCode : std::uint16_t {
  CondIf = 0,
  CondElse = 1,
  CondEndif = 2,
  CondIfBlank = 3,
  CondIfNotBlank = 4,
  CondNone = 128,
};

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
    {"#IF", CondIf},       {"#ELSE", CondElse},       {"#ENDIF", CondEndif},
    {"#IFB", CondIfBlank}, {"#IFNB", CondIfNotBlank},
};

// The macro directives, which no table above holds: the first and the last line of a
// definition, the first and the last line of a repeat block, the early end of either.
inline constexpr std::string_view MacroDirective = "#MACRO";
inline constexpr std::string_view EndMacroDirective = "#ENDM";
inline constexpr std::string_view RepeatDirective = "#REPT";
inline constexpr std::string_view EndRepeatDirective = "#ENDR";
inline constexpr std::string_view ExitMacroDirective = "#EXITM";
inline constexpr std::string_view MacroDirectives[] = {
    MacroDirective, EndMacroDirective, RepeatDirective, EndRepeatDirective, ExitMacroDirective};

// The code of the row whose name equals the upper-cased name, or 128.
std::uint16_t lookup_pseudo_op(std::string_view upper_name);
std::uint16_t lookup_conditional(std::string_view upper_name);

// A file that #INCLUDE or #INCBIN could not open or read: the path tried (the name as
// written when it was found nowhere) and the system's reason.
struct FileFailure {
  std::string name;
  std::string reason;
  bool searched = false;  // looked for in every place of the search order, found in none
};

// What a directive leaves beside its error for the report: a fixed console text shown
// before the error line (#INCBIN), and the file it could not use. Set only together with
// an error, which ends the run, so nothing clears it.
struct ErrorDetails {
  std::string_view console_message;
  FileFailure file_failure;
  // The error is memory that ran out (an #INCBIN buffer), not a fault of the source.
  bool out_of_memory = false;
  // A file the directive read whose content is at fault, for a note of /g: its path and
  // what is wrong with it ("is empty", IncbinResult::fault).
  FileFailure file_fault;
};

// Everything one source line leaves for the driver, the encoder and the outputs; cleared
// before every line and valid until the next one.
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
  std::array<std::uint16_t, 4> operand_value{};
  // Which values used an Address symbol, for the relocation table: bit j stands for word j
  // of a DW (its value is in `bytes`), or for operand j of an instruction.
  std::array<std::uint64_t, 2> address_values{};
  // The bytes of an #INCBIN in the second pass (held by StatementContext::incbin_bytes).
  std::span<const std::uint8_t> incbin_data;
  std::string_view text;  // the line as read
  Fields fields;          // copies of the line's fields

  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // (Defined here: it runs for every line.)
  void clear(std::uint32_t location_counter) {
    kind = KindInstruction;
    template_index = 0;
    address = static_cast<std::uint16_t>(location_counter);
    // The first eight bytes (an instruction's) always; the rest only after a statement
    // that may have written them.
    constexpr std::size_t AlwaysCleared = 8;
    std::fill_n(bytes.begin(), AlwaysCleared, std::uint8_t{0});
    if (byte_count > AlwaysCleared) {
      std::fill(bytes.begin() + AlwaysCleared,
                bytes.begin() + std::min<std::size_t>(byte_count, bytes.size()), std::uint8_t{0});
    }
    kc_reinterpreted = 0;
    kc_warning = false;
    in_expansion = false;
    listed_as_written = false;
    jr_sign = 0;
    byte_count = 0;
    operand_value.fill(0);
    address_values.fill(0);
    incbin_data = {};
    text = {};
    fields.clear();
  }
  bool address_value(std::size_t j) const { return (address_values[j / 64] >> (j % 64) & 1) != 0; }
  void mark_address_value(std::size_t j) { address_values[j / 64] |= std::uint64_t{1} << (j % 64); }
};

// What statement processing works on: the run's symbols and sources, the state of the
// pass, and what the command line has said.
struct StatementContext {
  SymbolTable& symbols;
  SourceStack& sources;
  std::span<const SetSymbol> set_symbols{};
  // The /i directories: with any of them, #INCLUDE and #INCBIN names are also looked for
  // beside the including file and in these (see search_candidates).
  std::span<const std::string> search_dirs{};
  // The files this run writes: #INCLUDE and #INCBIN refuse to read any of them.
  FileSet outputs{};

  Pass pass = Pass::First;
  // The state each pass starts afresh (begin_pass()).
  Location location{};
  ConditionStack conditions{};
  ListingState listing{};
  Macros macros{};  // the table is kept for the second pass
  // Set in the first pass when an EQU label is left undefined (its value was not known
  // yet, or a command-line name stood in its place): only then has the second pass any
  // EQU label to look up and define.
  bool equ_deferred = false;
  ErrorDetails error_details{};
  std::vector<std::uint8_t> incbin_bytes{};  // the data of the last #INCBIN, second pass

  // Starts a pass: the sources are read again from the start of the main source, with
  // `start` as the location (its LEVEL, dialect and word mode from the command line).
  void begin_pass(Pass next, const Location& start);
};

// read_line() at the end of a source: closes the sources that have no line left.
Error end_sources(StatementContext& context, SourceLine& line);

// The next line for process_statement: the sources that have no line left on the way are
// closed, an included file's end being a statement of its own (SourceEnded). Ok, or the
// error of a source that ends where it may not: an expansion or a repetition that leaves
// an #IF block open, a source that ends inside a macro definition or a repeat block.
inline Error read_line(StatementContext& context, SourceLine& line) {
  context.sources.next_line(line);
  using Kind = SourceLine::Kind;
  return line.kind == Kind::Text || line.kind == Kind::TooLong ? Ok : end_sources(context, line);
}

// Handles one line that read_line() has given, in a statement cleared for it: obeys the
// conditional directives, defines the line's label, runs its directive or macro, or
// chooses its instruction. Ok (also for lines without a statement, skipped lines and the
// ends of sources) or the line's error.
Error process_statement(StatementContext& context, Statement& statement, const SourceLine& line);

// The second pass, after process_statement: produces an instruction's bytes and checks
// START.
Error encode_statement(const StatementContext& context, Statement& statement, bool word_mode);

}  // namespace hdas
