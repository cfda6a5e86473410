/*
 * Checks the reading of the command line and the entry of its NAME=VALUE definitions into a symbol
 * table. The helper parse puts a program name in front of the arguments and returns an outcome
 * with either the options and definitions or a console message and an explanation. The helper
 * enter covers the next step, handing ready definitions to enter_set_symbols with two temporary
 * files as console and error stream, whose text is then compared.
 */
#include "driver/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace hdas {
namespace {

// Takes the list by value, so that the program name can be put in front without changing the
// caller's vector, which may be used again afterwards.
ParseOutcome parse(std::vector<std::string_view> arguments) {
  arguments.insert(arguments.begin(), "hd61700-as");
  return parse_command_line(arguments);
}

TEST(CommandLine, Rejections) {
  const std::vector<std::string_view> sixteen(16, "/w");
  struct Case {
    std::vector<std::string_view> arguments;
    std::string_view message;
    std::string_view explanation;  // of the line on standard error
  } cases[] = {
      {{}, "Invalid Source File Name.\n", "no source file given"},
      {{"p.asm", "/Tab"}, "Invalid Parameters.\n", "unknown option '/Tab'"},
      {{"p.asm", "/wr"}, "Invalid Parameters.\n", "unknown option '/wr'"},
      {{"p.asm", "/x"}, "Invalid Parameters.\n", "unknown option '/x'"},
      {{"p.asm", "/bh"}, "Invalid Parameters.\n", "unknown option '/bh'"},
      {{"p.asm", "-w"}, "Invalid Parameters.\n", "unknown option '-w'"},
      {{"p.asm", "/Sym"}, "Invalid Parameters.\n", "unknown option '/Sym'"},
      // an option first is the source name
      {{"/w", "p.asm"}, "Invalid Parameters.\n", "'p.asm' is neither an option nor NAME=VALUE"},
      {{"p.asm", "/O"}, "Invalid /O Parameters.\n", "/O needs a file name"},
      {{"p.asm", "/o", "/W"},
       "Invalid /O Parameters.\n",
       "/o needs a file name, and '/W' begins with '/'"},
      {{"p.asm", "/SET"}, "Invalid /SET Parameters.\n", "/SET needs NAME=VALUE"},
      {{"p.asm", "/set", "/zz"}, "Invalid Parameters.\n", "'/zz' is not NAME=VALUE"},
      {{"p.asm", "/i"}, "Invalid /I Parameters.\n", "/i needs a directory"},
      {{"p.asm", "/i", "inc", "/g", "/I"}, "Invalid /I Parameters.\n", "/I needs a directory"},
      {{"p.asm", "X=X"}, "Invalid /SET name.\n", "'X=X' defines X as itself"},
      {{"p.asm", "="}, "Invalid /SET name.\n", "'=' names nothing"},
      {{"p.asm", "A=1", "/set", "A=2"}, "Invalid /SET name.\n", "'A=2' defines A a second time"},
      {{"p.asm", "ABCDEFGHIJKLMNOPQ=1"},
       "Invalid /SET name.\n",
       "'ABCDEFGHIJKLMNOPQ=1': the name has more than 16 characters"},
      {{"p.asm", "A=12345678901234567"},
       "Invalid /SET name.\n",
       "'A=12345678901234567': the value has more than 16 characters"},
      {{"p.asm", "A1=1", "A2=1", "A3=1", "A4=1", "A5=1", "A6=1", "A7=1", "A8=1", "A9=1"},
       "Too Many /SET Definitions.\n",
       "'A9=1' is one NAME=VALUE too many: at most 8 are taken"},
  };
  for (const Case& c : cases) {
    const ParseOutcome outcome = parse(c.arguments);
    EXPECT_FALSE(outcome.accepted);
    // The first case has no arguments, and back() on an empty vector is undefined, hence the test
    // before it.
    EXPECT_EQ(outcome.message, c.message) << (c.arguments.empty() ? "" : c.arguments.back());
    EXPECT_EQ(outcome.explanation, c.explanation);
  }
  // With p.asm in front of sixteen "/w" there are seventeen arguments, not counting the program
  // name. The 16th, which the explanation names, is the fifteenth "/w".
  std::vector<std::string_view> too_many = sixteen;
  too_many.insert(too_many.begin(), "p.asm");
  const ParseOutcome outcome = parse(too_many);  // 17 with the program name
  EXPECT_EQ(outcome.message, "Invalid Parameters.\n");
  EXPECT_EQ(outcome.explanation, "too many arguments: at most 15 are taken, and '/w' is the 16th");
}

TEST(CommandLine, OptionsAndDefinitions) {
  // The first argument is the source name even though it starts with "/". Where dialect options
  // compete the last one holds: /eu after /kc gives EU.
  ParseOutcome outcome = parse({"/src.asm", "/W", "/r", "/TAB", "/n", "/p", "/s", "/kc", "/eu",
                                "/O", "LOADER", "A=B=5", "/SET", "DEBUG=0x10", "N=0X1f"});
  ASSERT_TRUE(outcome.accepted);
  const Options& o = outcome.command_line.options;
  EXPECT_EQ(o.source_name, "/src.asm");
  EXPECT_TRUE(o.word_mode);
  EXPECT_TRUE(o.relocation);
  EXPECT_TRUE(o.tab_listing);
  EXPECT_FALSE(o.level_default);
  EXPECT_EQ(o.output_format, OutputFormat::Pascal);  // the later of /p and /s
  EXPECT_EQ(o.dialect, Dialect::EU);
  EXPECT_TRUE(o.target_name_given);
  EXPECT_EQ(o.target_name, "LOADER");
  const auto& s = outcome.command_line.set_symbols;
  ASSERT_EQ(s.size(), 3u);
  // The last "=" divides name from value, so "A=B=5" defines "A=B" as 5. The parser accepts such a
  // name; enter_set_symbols refuses it later.
  EXPECT_EQ(s[0].name, "A=B");
  EXPECT_EQ(s[0].value_text, "5");
  EXPECT_EQ(s[1].name, "DEBUG");
  // The prefix 0x or 0X is rewritten as &H and the digits keep their case: 0x10 becomes &H10 and
  // 0X1f becomes &H1f.
  EXPECT_EQ(s[1].value_text, "&H10");
  EXPECT_EQ(s[2].value_text, "&H1f");

  // The references o and s point into outcome, so from this assignment on they would show the new
  // result. After /set, a name may start with "/"; an empty value also gets through here and is
  // refused only on entry.
  outcome = parse({"p.asm", "/q", "/set", "/X=1", "EMPTY="});
  ASSERT_TRUE(outcome.accepted);
  EXPECT_EQ(outcome.command_line.options.output_format, OutputFormat::Ql);
  EXPECT_EQ(outcome.command_line.set_symbols[0].name, "/X");
  EXPECT_EQ(outcome.command_line.set_symbols[1].value_text, "");

  outcome = parse({"p.asm"});
  ASSERT_TRUE(outcome.accepted);
  EXPECT_EQ(outcome.command_line.options.dialect, Dialect::AI);
  EXPECT_TRUE(outcome.command_line.options.level_default);
  EXPECT_EQ(outcome.command_line.options.output_format, OutputFormat::Basic);
}

TEST(CommandLine, FurtherOutputsInBothSpellingsAndCombined) {
  struct Case {
    std::string_view lower, upper;
    // A pointer to member, so one loop can check that each option sets its own flag and leaves the
    // other three off.
    bool Options::*flag;
  } cases[] = {
      {"/b", "/B", &Options::raw_image},
      {"/h", "/H", &Options::intel_hex},
      {"/y", "/Y", &Options::symbol_file},
      {"/d", "/D", &Options::dependency_file},
  };
  for (const Case& c : cases) {
    for (const std::string_view spelling : {c.lower, c.upper}) {
      const ParseOutcome outcome = parse({"p.asm", spelling});
      ASSERT_TRUE(outcome.accepted) << spelling;
      const Options& o = outcome.command_line.options;
      for (const Case& other : cases) EXPECT_EQ(o.*other.flag, other.flag == c.flag) << spelling;
    }
  }
  const ParseOutcome all = parse({"p.asm", "/Q", "/d", "/w", "/B", "/r", "/h", "/Y", "X=1"});
  ASSERT_TRUE(all.accepted);
  const Options& o = all.command_line.options;
  EXPECT_TRUE(o.raw_image && o.intel_hex && o.symbol_file && o.dependency_file);
  EXPECT_TRUE(o.word_mode && o.relocation);
  EXPECT_EQ(o.output_format, OutputFormat::Ql);
  EXPECT_EQ(all.command_line.set_symbols.size(), 1u);
}

TEST(CommandLine, DiagnosticsAndSearchDirectories) {
  EXPECT_FALSE(parse({"p.asm"}).command_line.options.diagnostics);
  for (const std::string_view spelling : {"/g", "/G"}) {
    const ParseOutcome outcome = parse({"p.asm", spelling});
    ASSERT_TRUE(outcome.accepted);
    EXPECT_TRUE(outcome.command_line.options.diagnostics);
    EXPECT_TRUE(outcome.command_line.options.search_dirs.empty());
  }
  // The argument after /i is a directory whatever it looks like: an absolute one starts
  // with "/", so "/g" there is a directory too. The order is kept, repeats included.
  const ParseOutcome outcome =
      parse({"p.asm", "/i", "inc", "/I", "/usr/share/hd", "/i", "/g", "/i", "", "/i", "inc"});
  ASSERT_TRUE(outcome.accepted);
  const Options& o = outcome.command_line.options;
  EXPECT_FALSE(o.diagnostics);
  EXPECT_EQ(o.search_dirs, (std::vector<std::string>{"inc", "/usr/share/hd", "/g", "", "inc"}));
  // Each /i counts as two arguments toward the limit of 15.
  std::vector<std::string_view> fifteen = {"p.asm"};
  // One source name and seven pairs make 1 + 7 * 2 = 15, exactly the limit; the "/g" added next is
  // the 16th and is refused.
  for (int k = 0; k < 7; ++k) fifteen.insert(fifteen.end(), {"/i", "d"});
  EXPECT_TRUE(parse(fifteen).accepted);
  fifteen.push_back("/g");
  EXPECT_EQ(parse(fifteen).message, "Invalid Parameters.\n");
}

struct Entered {
  Error error;
  std::string console;
  std::string errors;
};

// Closes the stream as well, so it can be read only once; a file from tmpfile is deleted at that
// moment. The rewind is needed because the stream was just written and stands at its end.
std::string text_of(std::FILE* stream) {
  std::rewind(stream);
  std::string text;
  for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
  std::fclose(stream);
  return text;
}

Entered enter(const std::vector<SetSymbol>& definitions, SymbolTable& symbols) {
  std::FILE* console = std::tmpfile();
  std::FILE* errors = std::tmpfile();
  // Has to run before the streams are read, as text_of closes them.
  const Error e = enter_set_symbols(definitions, symbols, console, errors);
  return {e, text_of(console), text_of(errors)};
}

TEST(CommandLine, EnteringDefinitions) {
  struct Case {
    SetSymbol definition;
    Error error;
    std::string_view explanation;
  } failures[] = {
      {{"A=B", "5"}, LabelTypeMismatch, "'A=B' is not a name for NAME=VALUE"},
      // no number, and no name either
      {{"N", "65536"},
       LabelTypeMismatch,
       "'N=65536': '65536' is neither a number of 16 bits nor a name"},
      {{"", "5"}, IllegalOperand, "'=5' has no name before the '='"},
      {{"X", ""}, IllegalOperand, "'X=' has no value after the '='"},
      {{"X", "1-2"}, LabelTypeMismatch, "'X=1-2': '1-2' is neither a number of 16 bits nor a name"},
  };
  // A new table for each case keeps them independent. The console gets one fixed line whatever the
  // error; the reason goes to the error stream only. 65536 fails by one, the largest 16-bit number
  // being 65535.
  for (const Case& c : failures) {
    SymbolTable symbols;
    const Entered result = enter({c.definition}, symbols);
    EXPECT_EQ(result.error, c.error) << c.definition.name << "=" << c.definition.value_text;
    EXPECT_EQ(result.console, "Invalid /SET name.\n");
    EXPECT_EQ(result.errors, "hd61700-as: " + std::string(c.explanation) +
                                 " (hd61700-as --help lists the options)\n");
  }

  SymbolTable symbols;
  // Values may be numbers, names or characters: &H10 is 16 and 'A' is 65. A name not yet defined
  // is no error, but SIZE gets no symbol, which is why C is at index 1.
  const Entered result = enter({{"DEBUG", "&H10"}, {"SIZE", "COUNT"}, {"C", "'A'"}}, symbols);
  EXPECT_EQ(result.error, Ok);
  EXPECT_EQ(result.console, "");
  EXPECT_EQ(result.errors, "");
  ASSERT_EQ(symbols.symbol_count(), 2u);  // SIZE waits for COUNT
  EXPECT_EQ(symbols.symbols()[0].name, "DEBUG");
  EXPECT_EQ(symbols.symbols()[0].value, 16);
  EXPECT_EQ(symbols.symbols()[0].kind, SymbolKind::Value);
  EXPECT_EQ(symbols.symbols()[1].value, 65);

  SymbolTable twice;
  twice.define_symbol("DEBUG", 1, SymbolKind::Value);
  // The clash here is with a symbol already in the table; a name repeated on the command line
  // itself is caught by the parser.
  EXPECT_EQ(enter({{"DEBUG", "2"}}, twice).error, LabelAlreadyDefined);
}

}  // namespace
}  // namespace hdas
