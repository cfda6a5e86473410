/*
 * Supplies the texts for "--help" and "--version" and prints nothing itself. main asks here after
 * the instruction reference and before it parses the options, writes a text that is not empty and
 * ends with status 0. The option list is plain text with no link to parse_command_line, so a new
 * or changed option has to be entered in both places.
 */
#include "driver/usage.h"

#include "common/banner.h"

namespace hdas {
namespace {

// One line per option; the options are also accepted in capitals.
constexpr std::string_view UsageText =
    "Usage: hd61700-as SOURCE [OPTION | NAME=VALUE]...\n"
    "       hd61700-as --help | --version\n"
    "       hd61700-as --instructions [MNEMONIC] [/ai | /kc | /eu]\n"
    "Options (each also in capitals, such as /W):\n"
    "  /ai            AI mnemonics (the default)\n"
    "  /kc            KC mnemonics\n"
    "  /eu            EU mnemonics\n"
    "  /w             word mode: the location counter counts 16-bit words\n"
    "  /r             also write the relocation table (.roc)\n"
    "  /tab           lay the listing out with tab characters\n"
    "  /n             start each pass with LEVEL 0 instead of LEVEL 1\n"
    "  /p             object text as hex records (.pbf) instead of BASIC DATA lines (.bas)\n"
    "  /q             object text as DATA lines in groups of 6 bytes (.ql)\n"
    "  /s             object text as a Pascal inline(...) block (.pas)\n"
    "  /b             also write the image as raw bytes (.bin)\n"
    "  /h             also write the image as Intel HEX (.hex)\n"
    "  /y             also write the symbol file (.sym)\n"
    "  /d             also write a make dependency file (.d)\n"
    "  /g             also write diagnostics for editors on standard error (FILE:LINE: ...)\n"
    "  /i DIR         also look for #INCLUDE and #INCBIN files in DIR (repeatable)\n"
    "  /o NAME        write NAME as the program name inside the object text\n"
    "  /set NAME=VALUE  define the symbol NAME (at most 8; the /set may be left out)\n"
    "  --help         print this summary and exit\n"
    "  --version      print the version and exit\n"
    "  --instructions [MNEMONIC]  print the forms, lengths and bytes of the instructions\n"
    "                 (first argument, and only while no file named --instructions exists)\n";

}  // namespace

std::string informational_text(std::span<const std::string_view> arguments) {
  // The program's own name is one of the two. With a further argument, as in "--help /w", the
  // result is empty and "--help" is taken as the source name.
  if (arguments.size() != 2) return {};
  if (arguments[1] == "--help") return std::string(UsageText);
  if (arguments[1] == "--version") return "hd61700-as " + std::string(VersionText) + "\n";
  // An empty string tells main to go on to parse_command_line, so an informational text must never
  // be empty.
  return {};
}

}  // namespace hdas
