/*
 * Checks the help that goes with assembler errors: finding a defined name close to a misspelt one,
 * finding the lines of a text that define a label, and the wording of the notes in a run's
 * diagnostics. The first two tests call the helpers directly on a small symbol table and on text
 * held in memory. The other two assemble short sources with diagnostics turned on and read the
 * resulting text. One of these picks out just the note texts, while the last compares the full
 * output, so file names, line numbers and the order of errors and notes count there too.
 */
#include "driver/error_notes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/symbol_notes.h"
#include "run_source.h"
#include "source/label_search.h"

namespace hdas {
namespace {

using testing_support::assemble;

// Taken together, the rows fix the rule: letters compare without regard to case, a candidate may
// be at most two edits away, and the edits must be fewer than the letters of the name looked up.
// The fewest edits win, and a tie goes to the name defined first.
TEST(CloseSymbol, NearestDefinedName) {
  SymbolTable symbols;
  // The order matters: COUNT stands before COUNTER so that COUNTR, one edit from either, has a
  // definite answer. The pairs BUFFER and BUFFER2 make the search choose the nearer name instead
  // of the first one within reach.
  for (const char* name : {"Loop", "COUNT", "COUNTER", "BUFFER", "BUFFER2", "AB", "X", "START_7"}) {
    ASSERT_EQ(symbols.define_symbol(name, 0, SymbolKind::Value), Ok);
  }
  const struct {
    std::string_view name;
    std::string_view close;  // empty: nothing is close
  } cases[] = {
      {"LOOP", "Loop"},        // the same but for case comes first
      {"loop", "Loop"},        //
      {"LOOPS", "Loop"},       // one edit, letters in any case
      {"CONUT", "COUNT"},      // a swap of neighbours is one edit
      {"COUNTR", "COUNT"},     // one edit from both: the one defined first
      {"BUFER2", "BUFFER2"},   // one edit, against two for BUFFER
      {"BUFFR", "BUFFER"},     //
      {"STRT_7", "START_7"},   //
      {"STRT_", "START_7"},    // two edits
      {"START__", "START_7"},  //
      {"XTARX_9", ""},         // three
      {"AC", "AB"},            // one edit of a name of two letters
      {"CD", ""},              // two edits: as many as the name has letters
      {"Y", ""},               // one edit of a name of one letter
      {"ZZZZZZ", ""},
  };
  for (const auto& c : cases) {
    const std::optional<std::string_view> close = close_symbol(symbols, c.name);
    // A missing result is turned into an empty name, so rows with and without a close name share
    // one comparison.
    EXPECT_EQ(close.value_or(""), c.close) << c.name;
  }
  // With no symbols there is no candidate. This checks the optional itself, which the comparison
  // above cannot tell from an empty name.
  EXPECT_FALSE(close_symbol(SymbolTable{}, "LOOP"));
}

TEST(LabelSearch, LinesThatDefineAName) {
  const auto lines = [](std::string_view text, bool included) {
    SourceText file;
    file.bytes.assign(text.begin(), text.end());
    file.cursor = 3;
    const std::vector<int> found = label_lines(file, "SIZE", included);
    EXPECT_EQ(file.cursor, 3u);  // the reading of the run goes on where it was
    return found;
  };
  using Lines = std::vector<int>;
  EXPECT_EQ(lines("SIZE: EQU 1\n NOP\n  SIZE:\nsize: NOP\nX: DB SIZE\n", false), (Lines{1, 3}));
  // A macro's name is no symbol; text after a 1Ah byte is read in the main source only
  // (where the line end after it makes a line of its own).
  EXPECT_EQ(lines("SIZE: #MACRO\n#ENDM\n DB 1\x1A\nSIZE: NOP\n", false), (Lines{5}));
  EXPECT_EQ(lines("SIZE: #MACRO\n#ENDM\n DB 1\x1A\nSIZE: NOP\n", true), (Lines{}));
  EXPECT_EQ(lines(" NOP\r\nSIZE: NOP", true), (Lines{2}));
}

// The notes of whole runs with /g, one case for each kind of note; the error lines and
// the places are tested with the diagnostics.
TEST(ErrorNotes, WhatToChange) {
  const struct {
    // Most rows set an address with ORG first, since an instruction without one raises an error
    // and a note of its own, as the row holding just NOP shows.
    std::string source;
    // The texts after the note mark, without file and line, in the order printed. An empty list
    // demands that the run gives no note.
    std::vector<std::string> notes;
  } cases[] = {
      {" ORG 0\n NOP\nSIZE EQU 16 ; the size\n", {"a label needs ':' (SIZE: EQU 16)"}},
      {"TOP ORG &H7000\n", {"a label needs ':' (TOP: ORG &H7000)"}},
      {" ORG 0\nLDX: #MACRO\n#ENDM\nLD: #MACRO A\n#ENDM\n", {"'LD' is a mnemonic"}},
      {"DS: #MACRO\n#ENDM\n", {"'DS' is a directive"}},
      {" ORG 0\n #INCLUDE lib/a.asm\n", {"#INCLUDE takes (FILE)"}},
      {" ORG 0\n #incbin font.bmp\n", {"#INCBIN takes (FILE)"}},
      {" ORG 0\n #INCLUDE ()\n", {"#INCLUDE takes (FILE)"}},
      // 15
      {" ORG 0\nLoop: NOP\n JP LOOP\n", {"'LOOP' is not defined; did you mean 'Loop'?"}},
      {" ORG 0\n JP NOWHERE\n", {"'NOWHERE' is not defined"}},
      {" ORG 0\n DS SIZE\n NOP\nSIZE: EQU 4\n",
       {"'SIZE' is defined only at line 4, after this use"}},
      {" ORG 0\n LD $R,1\nR: EQU 3\n", {"'R' is defined only at line 3, after this use"}},
      {" ORG 0\nA: EQU B\nB: EQU C\n DW A\nC: NOP\n",
       {"'B' is defined only at line 3, after this use"}},
      {" ORG 0\nDEBUG: EQU 1\n#IF DEBUGS\n#ENDIF\n",
       {"'DEBUGS' is not defined; did you mean 'DEBUG'? (a name can also be defined on the "
        "command line: DEBUGS=0)"}},
      // 3 to 32, 128
      {" ORG 0\n DB \"" + std::string(260, 'x') + "\"\n",
       {"a line holds at most 255 characters before its line end"}},
      {" ORG 0\nABCDEFGHIJKLMNOPQ: NOP\n",
       {"'ABCDEFGHIJKLMNOPQ' has 17 characters; a label has at most 16"}},
      {" NOP\n",
       {"no ORG has set an address yet: ORG &H7000 (say) must come before the first label, "
        "data or instruction"}},
      {"A: ORG 0\n",
       {"a label on the first ORG line has no address yet: put it on a line after the ORG"}},
      {" ORG 0\n DS 1,2\n", {"DS takes one operand, the number of bytes it reserves"}},
      {" ORG 0\n DW 0x10\n",
       {"'0x10' is neither a number nor a name (numbers are written 16, &H10, &B10000 or 'A')"}},
      {" ORG 0\n DB 'A',12AB\n",
       {"'12AB' is neither a number nor a name (numbers are written 16, &H10, &B10000 or 'A')"}},
      {" ORG 0\n #EJECT 1\n", {"#EJECT takes no operand"}},
      {" ORG 0\nX: #ENDIF\n", {"#ENDIF takes no operand and no label"}},
      {" ORG 0\n DB A:B\n", {"':' ends a label, so it may follow only the first word of a line"}},
      {": NOP\n", {"a ':' needs the label's name before it"}},
      {" ORG 0\n DB 1(2)\n",
       {"a '(' right after a value begins a new operand, which needs a ',' before it"}},
      {" ORG 0\n DB 'A\n", {"a quote (') is not closed on its line"}},
      {" ORG 0\n DB (1+2\n", {"a '(' is not closed on its line"}},
      {" ORG 0\n DB 1)+(2 ; (\n", {"a ')' stands before any '(' it could close"}},
      {" ORG 0\n DB (1,2)\n",
       {"a '(' and its ')' must stand in one operand: a ',' between them splits them"}},
      {" ORG 0\n1ST: NOP\n",
       {"'1ST' is no name: a name begins with a letter, '@' or '_' and holds only letters, "
        "digits, '@' and '_'"}},
      {" ORG 0\nA: B: NOP\n", {"a line has one label at most"}},
      {" ORG 0\n DW 70000\n", {"'70000' is above 65535, the largest number"}},
      {" ORG &H7010\n ORG &H7000\n",
       {"ORG cannot move back: the location counter is at &H7010 already"}},
      {" ORG 0\n DB 1,X+1\nX: EQU 255\n",
       {"a DB value is at most 255: 'X+1' is &H0100 (DW stores 16-bit values)"}},
      {" ORG 0\n LD $1,256\n",
       {"'256' is &H0100, above 255, the most a byte operand or a displacement takes"}},
      {" ORG 0\n JR L\n DS 200\nL: NOP\n",
       {"a relative jump reaches at most 127 bytes forward or back; JP reaches any address"}},
      {" ORG &HFFF0\n DS 17\n",
       {"memory ends at address &HFFFF: this line would place bytes past it"}},
      {" ORG &H7000\n START &H6000\n",
       {"the START address &H6000 lies below &H7000, where the program begins (its first ORG)"}},
      {" ORG 0\n DW 1/(2-2)\n",
       {"a division or remainder by 0, or a '(' right after a value, as in (1)(2)"}},
      {" ORG 0\n#ENDIF\n", {"no #IF is open here"}},
      {" ORG 0\n#IF 1\n NOP\n", {"this #IF has no #ENDIF"}},
      {" ORG 0\n LD $32,1\n",
       {"registers are $0 to $31, and one instruction may name only one of $SX, $SY and $SZ"}},
      {" #ENDM\n", {"no #MACRO definition is open here"}},
      {" #MACRO\n", {"a macro's name stands in the label field: NAME: #MACRO A,B"}},
      {"M: #MACRO\nN: #MACRO\n",
       {"the definition of 'M' begun at line 1 is still open: a definition cannot hold another"}},
      {"M: #MACRO\n NOP\n", {"this #MACRO has no #ENDM"}},
      {" ORG 0\n#EXITM\n",
       {"#EXITM stands only in a macro's body or a #REPT block, to end its expansion"}},
      {" ORG 0\n#ENDR\n", {"no #REPT block is open here"}},
      {" ORG 0\n#REPT 2\n#REPT 3\n NOP\n#ENDR\n", {"this #REPT has no #ENDR"}},
      {"M: #MACRO\n M\n#ENDM\n ORG 0\n M\n",
       {"expansions nest at most 32 deep: does macro 'M' use itself?"}},
      {"M: #MACRO A,B,A\n#ENDM\n", {"'A' is given twice"}},
      {"M: #MACRO A,2B\n#ENDM\n",
       {"'2B' is no name: a name begins with a letter, '@' or '_' and holds only letters, "
        "digits, '@' and '_'"}},
      {"M: #MACRO A\n#ENDM\n ORG 0\n M 1,2\n", {"macro 'M' takes at most 1 argument (A)"}},
      // The instruction set explains an unknown mnemonic; codes whose message says it all
      // have no note.
      {" ORG 0\n LDWX $1,$2\n", {"did you mean 'LDW'?"}},
      {" ORG 0\n EQU 1\n", {}},
      {" ORG 0\n START 1\n START 2\n", {}},
  };
  for (const auto& c : cases) {
    Options options;
    options.diagnostics = true;
    const std::string diagnostics = assemble(c.source, options).diagnostics;
    std::vector<std::string> notes;
    // Each match is stepped over by the 8 characters of the mark, which leaves the position at the
    // note's first character. Without that step the next search would find the same mark again and
    // the loop would not end.
    for (std::size_t at = 0; (at = diagnostics.find(": note: ", at)) != std::string::npos;) {
      at += 8;
      const std::string note = diagnostics.substr(at, diagnostics.find('\n', at) - at);
      // Notes that trace a macro expansion say where an error arose, not what to change, so they
      // are left out and the rows need not list them.
      if (!note.starts_with("in expansion of macro")) notes.push_back(note);
    }
    // Comparing whole lists makes a surplus, missing or reordered note fail as well as a wrong
    // wording.
    EXPECT_EQ(notes, c.notes) << c.source << diagnostics;
  }
}

// A note that names another line: the first definition of a label, in the file that has it.
TEST(ErrorNotes, FirstDefinition) {
  const auto run = [](const std::string& source, const std::vector<SetSymbol>& set_symbols) {
    Options options;
    options.diagnostics = true;
    const std::string dir = testing_support::test_directory().string();
    std::string text = assemble(source, options, set_symbols, [](const std::filesystem::path& at) {
                         std::ofstream(at / "defs.inc") << "\n\nSIZE: EQU 2\n";
                       }).diagnostics;
    // The directory depends on the machine, so each occurrence becomes @ to give the expected
    // texts a fixed form. Every replacement removes one occurrence, so searching again from the
    // start comes to an end.
    for (std::size_t at; (at = text.find(dir)) != std::string::npos;)
      text.replace(at, dir.size(), "@");
    return text;
  };
  const std::string include =
      "#INCLUDE (" + testing_support::test_directory().string() + "/defs.inc)\n";
  EXPECT_EQ(run(" ORG 0\nX: NOP\nSIZE: NOP\nX: NOP\n", {}),
            "@/t.asm:4: error: LABEL Already Defined [code 13]\n"
            "@/t.asm:2: note: 'X' was first defined here\n");
  EXPECT_EQ(run(include + " ORG 0\nSIZE: NOP\n", {}),
            "@/t.asm:3: error: LABEL Already Defined [code 13]\n"
            "@/defs.inc:3: note: 'SIZE' was first defined here\n");
  EXPECT_EQ(run(" ORG 0\nN: NOP\n", {{"N", "&H10"}}),
            "@/t.asm:2: error: LABEL Already Defined [code 13]\n"
            "@/t.asm:2: note: 'N' is defined on the command line\n");
  EXPECT_EQ(run("M: #MACRO\nL: NOP\n#ENDM\n ORG 0\n M\n M\n", {}),
            "@/t.asm:2: error: LABEL Already Defined [code 13]\n"
            "@/t.asm:2: note: every use of macro 'M' defines 'L' again; 'L\\@' gives each use a "
            "label of its own\n"
            "@/t.asm:6: note: in expansion of macro 'M'\n");
}

}  // namespace
}  // namespace hdas
