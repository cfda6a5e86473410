// The /g messages: their layout, and the places whole runs give them.

#include "output/diagnostics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "run_source.h"

namespace hdas {
namespace {

namespace fs = std::filesystem;
using testing_support::assemble;
using testing_support::RunResult;

// What `write` sends through a Diagnostics on its own stream (or with none).
std::string written(const std::function<void(Diagnostics&)>& write, bool enabled = true) {
  std::FILE* out = std::tmpfile();
  Diagnostics diagnostics(enabled ? out : nullptr);
  write(diagnostics);
  std::rewind(out);
  std::string text;
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  return text;
}

TEST(Diagnostics, LayoutOfEveryKind) {
  const std::vector<DiagnosticPlace> chain = {{"lib/io.inc", 3}, {"sub/mid.inc", 9}, {"p.asm", 12}};
  EXPECT_EQ(written([&](Diagnostics& d) {
              d.note("nothing to explain yet");
              d.error({"lib/defs.inc", 7}, chain, 15);
              d.note("a note names the error's place");
              d.failure("lib/font.bin", "No such file or directory");
            }),
            "In file included from lib/io.inc:3,\n"
            "                 from sub/mid.inc:9,\n"
            "                 from p.asm:12:\n"
            "lib/defs.inc:7: error: Undefined LABEL [code 15]\n"
            "lib/defs.inc:7: note: a note names the error's place\n"
            "hd61700-as: lib/font.bin: No such file or directory\n");
  // The chain is written again only when it changes, as compilers do.
  EXPECT_EQ(written([](Diagnostics& d) {
              const std::vector<DiagnosticPlace> one = {{"p.asm", 3}};
              const std::vector<DiagnosticPlace> other = {{"p.asm", 5}};
              d.warning({"p.asm", 2}, {}, "w1");
              d.warning({"k.inc", 1}, one, "w2");
              d.warning({"k.inc", 4}, one, "w3");
              d.warning({"k.inc", 1}, other, "w4");
              d.error({"p.asm", 6}, {}, 128);
            }),
            "p.asm:2: warning: w1\n"
            "In file included from p.asm:3:\n"
            "k.inc:1: warning: w2\n"
            "k.inc:4: warning: w3\n"
            "In file included from p.asm:5:\n"
            "k.inc:1: warning: w4\n"
            "p.asm:6: error: Operation Type Mismatch [code 128]\n");
  EXPECT_EQ(written(
                [](Diagnostics& d) {
                  d.error({"p.asm", 1}, {}, 9);
                  d.note("n");
                  d.failure("x", "y");
                },
                false),
            "");
}

// Whole runs with /g; "@" stands for the directory of the run, where t.asm and the other
// files are. Only the /g text is compared: the console is the same as without /g.
TEST(Diagnostics, PlacesOfWholeRuns) {
  struct Case {
    std::string source;
    std::vector<std::pair<std::string, std::string>> files;
    std::string diagnostics;
  } cases[] = {
      // A nested file has closed: the chain is that of the failing line.
      {" ORG 0\n#INCLUDE (@/a.inc)\n",
       {{"a.inc", "#INCLUDE (@/b.inc)\n DB 1\n DB 256\n"}, {"b.inc", " DB 2\n"}},
       "In file included from @/t.asm:2:\n@/a.inc:3: error: Operand Range Over [code 17]\n"
       "@/a.inc:3: note: a DB value is at most 255: '256' is &H0100 (DW stores 16-bit values)\n"},
      // The last line of an included file without a line end.
      {" ORG 0\n\n#INCLUDE (@/a.inc)\n",
       {{"a.inc", " DB 1\n DB 256"}},
       "In file included from @/t.asm:3:\n@/a.inc:2: error: Operand Range Over [code 17]\n"
       "@/a.inc:2: note: a DB value is at most 255: '256' is &H0100 (DW stores 16-bit values)\n"},
      {" ORG 0\n#INCLUDE (@/a.inc)\n",
       {{"a.inc", "#ELSE\n"}},
       "In file included from @/t.asm:2:\n@/a.inc:1: error: Illegal [#if] - [#endif] [code 23]\n"
       "@/a.inc:1: note: no #IF is open here\n"},
      // An #IF left open: the innermost one, in its own file, which has been closed.
      {" ORG 0\n#IF 1\n#IF 0\n DB 1\n#ENDIF\n#IF 1\n",
       {},
       "@/t.asm:6: error: Illegal [#if] - [#endif] [code 23]\n"
       "@/t.asm:6: note: this #IF has no #ENDIF\n"},
      {" ORG 0\n#IF 1\n#INCLUDE (@/c.inc)\n DB 1\n",
       {{"c.inc", "; closes the block of t.asm and opens one\n#ENDIF\n#IF 1\n"}},
       "In file included from @/t.asm:3:\n@/c.inc:3: error: Illegal [#if] - [#endif] [code 23]\n"
       "@/c.inc:3: note: this #IF has no #ENDIF\n"},
      // Other blocks left open are named at their first line too: a definition, in the
      // main source and in an included file, and an #IF in an expansion (whose last line
      // includes a file, so that the line read last is the file's end).
      {" ORG 0\nM: #MACRO\n NOP\n",
       {},
       "@/t.asm:2: error: Illegal [#macro] - [#endm] [code 30]\n"
       "@/t.asm:2: note: this #MACRO has no #ENDM\n"},
      {" ORG 0\n#INCLUDE (@/d.inc)\n NOP\n",
       {{"d.inc", " NOP\nM: #MACRO\n NOP\n"}},
       "In file included from @/t.asm:2:\n@/d.inc:2: error: Illegal [#macro] - [#endm] [code "
       "30]\n@/d.inc:2: note: this #MACRO has no #ENDM\n"},
      {" ORG 0\n#INCLUDE (@/m.inc)\n\n M\n",
       {{"m.inc", "M: #MACRO\n NOP\n#IF 1\n #INCLUDE (@/e.inc)\n#ENDM\n"}, {"e.inc", " NOP\n"}},
       "In file included from @/t.asm:2:\n@/m.inc:3: error: Illegal [#if] - [#endif] [code 23]\n"
       "@/m.inc:3: note: a macro's expansion must close the #IF blocks it opens with #ENDIF\n"
       "@/t.asm:4: note: in expansion of macro 'M'\n"},
      // Repeat blocks (an error in one: the fixture diag-error-in-repetition): a block
      // left open named at its #REPT line, an #IF left open in a repetition at the #IF.
      {" ORG 0\n #INCLUDE (@/o.inc)\n",
       {{"o.inc", " NOP\n#REPT 2\n NOP\n"}},
       "In file included from @/t.asm:2:\n@/o.inc:2: error: Illegal [#rept] - [#endr] [code 33]\n"
       "@/o.inc:2: note: this #REPT has no #ENDR\n"},
      {" ORG 0\n#REPT 2\n NOP\n#IF 1\n NOP\n#ENDR\n",
       {},
       "@/t.asm:4: error: Illegal [#if] - [#endif] [code 23]\n"
       "@/t.asm:4: note: each repetition of a #REPT block must close the #IF blocks it opens\n"
       "@/t.asm:2: note: in repetition 1 of #REPT\n"},
      // Files that cannot be read: the path tried and the system's reason first.
      {" ORG 0\n#INCBIN (@/folder)\n",
       {},
       "hd61700-as: @/folder: Is a directory\n"
       "@/t.asm:2: error: Illegal Binary File Format [code 27]\n"},
      {" ORG 0\n#INCBIN (@/none.bin)\n",
       {},
       "hd61700-as: @/none.bin: No such file or directory\n"
       "@/t.asm:2: error: Illegal Binary File Format [code 27]\n"},
      {"#INCLUDE (/dev/zero)\n",
       {},
       "hd61700-as: /dev/zero: Not a regular file\n"
       "@/t.asm:1: error: Invalid Include File Name [code 24]\n"},
      {"#INCLUDE (@/b.inc/x.inc)\n",
       {{"b.inc", "\n"}},
       "hd61700-as: @/b.inc/x.inc: Not a directory\n"
       "@/t.asm:1: error: Invalid Include File Name [code 24]\n"},
      // An empty file is opened: there is no system reason, only the error (in pass 2,
      // where the bytes are read) and what is wrong with the file.
      {" ORG 0\n#INCBIN (@/empty.bin)\n",
       {{"empty.bin", ""}},
       "@/t.asm:2: error: Illegal Binary File Format [code 27]\n"
       "@/t.asm:2: note: '@/empty.bin' is empty\n"},
      // Files found in a /i directory are named by the path opened; a file included from
      // there is looked for beside it first.
      {"#INCLUDE (x.inc)\n",
       {{"inc/x.inc", "\n#INCLUDE (y.inc)\n"}, {"inc/y.inc", " DB 1\n"}},
       "In file included from @/inc/x.inc:2,\n"
       "                 from @/t.asm:1:\n"
       "@/inc/y.inc:1: error: ORG Not Entry [code 6]\n"
       "@/inc/y.inc:1: note: no ORG has set an address yet: ORG &H7000 (say) must come before "
       "the first label, data or instruction\n"},
  };
  const std::string dir = testing_support::test_directory().string();
  const auto in_dir = [&dir](std::string text) {
    for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, dir);
    return text;
  };
  for (const Case& c : cases) {
    Options options;
    options.diagnostics = true;
    options.search_dirs = {dir + "/inc"};
    const RunResult run = assemble(in_dir(c.source), options, {}, [&](const fs::path& where) {
      fs::create_directories(where / "folder");
      fs::create_directories(where / "inc");
      for (const auto& [name, text] : c.files) {
        std::ofstream(where / name, std::ios::binary) << in_dir(text);
      }
    });
    EXPECT_NE(run.status, 0) << c.source;
    EXPECT_EQ(run.diagnostics, in_dir(c.diagnostics)) << c.source;
  }
}

}  // namespace
}  // namespace hdas
