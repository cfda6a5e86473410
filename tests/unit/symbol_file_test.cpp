/*
 * Checks the symbol file from both ends. format_symbol_file turns a SymbolTable into EQU lines,
 * assemble leaves the same kind of text as t.sym after a whole run, and read_symbol_names parses
 * such text into names with value, line and label mark. The loop is closed twice: t.sym is
 * assembled again as source, and the writer's text is fed to the reader.
 */
#include "output/symbol_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "output/symbol_file_reader.h"
#include "run_source.h"

namespace hdas {
namespace {

using testing_support::assemble;
using testing_support::RunResult;

TEST(SymbolFile, OneEquLinePerSymbolInDefinitionOrder) {
  SymbolTable symbols;
  symbols.define_label("MAIN", 0x1CD0);
  symbols.define_symbol("LOOP", 0x7000, SymbolKind::Address);
  symbols.define_symbol("size", 5, SymbolKind::Value);
  symbols.define_symbol("A=B", 1, SymbolKind::Value);  // a command-line alias may have any name
  symbols.define_symbol("_@9", 0xFFFF, SymbolKind::Value);
  symbols.define_symbol("", 2, SymbolKind::Value);
  symbols.define_symbol("ABCDEFGHIJKLMNOP", 0x00A0, SymbolKind::Address);
  const SymbolFileText file = format_symbol_file(symbols);
  // The label mark comes from define_label, so LOOP gets none although its kind is Address. Values
  // are padded to four hex digits, 5 giving &H0005.
  EXPECT_EQ(file.text,
            "MAIN: EQU &H1CD0 ; label\nLOOP: EQU &H7000\nsize: EQU &H0005\n_@9: EQU &HFFFF\n"
            "ABCDEFGHIJKLMNOP: EQU &H00A0\n");
  EXPECT_EQ(file.skipped_names, (std::vector<std::string>{"A=B", ""}));
  EXPECT_EQ(format_symbol_file(SymbolTable{}).text, "");
}

TEST(SymbolFile, ReadsBackAsSource) {
  // The symbol file of one run, placed before a program that uses its names, defines them
  // with their values: here it is the head of the source itself.
  const std::string program = " ORG &H7000\nLOOP: DB 1\nsize: EQU LOOP-&H6000\n ORG &H7010\n";
  Options options;
  options.symbol_file = true;
  const RunResult first = assemble(program, options);
  ASSERT_EQ(first.status, 0) << first.console;
  const std::string& sym = first.files.at("t.sym");
  // An EQU of an address expression is no label.
  EXPECT_EQ(sym, "LOOP: EQU &H7000 ; label\r\nsize: EQU &H1000\r\n");

  Options second_options;
  second_options.raw_image = true;
  const RunResult second = assemble(sym + " ORG 0\n DW LOOP,size\n", second_options);
  ASSERT_EQ(second.status, 0) << second.console;
  // The EQU lines emit no bytes, so the image is just the two words, low byte first: 0x7000 as 00
  // 70 and 0x1000 as 00 10. The explicit length is needed because the literal holds NUL bytes.
  EXPECT_EQ(second.files.at("t.bin"), std::string("\x00\x70\x00\x10", 4));
}

TEST(SymbolFileReader, ReadsTheWritersLayout) {
  std::vector<SymbolName> names;
  SymbolFileFailure failure;
  ASSERT_TRUE(
      read_symbol_names("TABLE: EQU &H7000\r\n\r\n; a comment\nmsg_2:EQU 28676 ; text\n"
                        "MAIN: EQU &H1CD0 ; label\r\nEND: EQU &H1CD0 ;label \n",
                        names, failure));
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0].name, "TABLE");
  EXPECT_EQ(names[0].value, 0x7000);
  EXPECT_FALSE(names[0].label);
  EXPECT_EQ(names[1].name, "msg_2");
  EXPECT_EQ(names[1].value, 28676);
  EXPECT_EQ(names[1].line, 4u);
  EXPECT_FALSE(names[1].label);
  // The mark counts with or without a blank after the semicolon; other comment text, as on msg_2,
  // does not.
  EXPECT_TRUE(names[2].label && names[3].label);
  for (const std::string_view bad :
       {"A: EQU &H10000", "1A: EQU 1", "A EQU 1", "A: DW 1", "A: EQU", "A: EQU &HXY"}) {
    EXPECT_FALSE(read_symbol_names("OK: EQU 1\n" + std::string(bad), names, failure)) << bad;
    EXPECT_EQ(failure.line, 2u);
  }
  // What the writer writes reads back name for name.
  SymbolTable symbols;
  symbols.define_label("MAIN", 0x1CD0);
  symbols.define_symbol("size", 5, SymbolKind::Value);
  ASSERT_TRUE(read_symbol_names(format_symbol_file(symbols).text, names, failure));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(names[0].name == "MAIN" && names[0].value == 0x1CD0 && names[0].label);
  EXPECT_TRUE(names[1].name == "size" && names[1].value == 5 && !names[1].label);
}

}  // namespace
}  // namespace hdas
