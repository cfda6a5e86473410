// Writes the instruction reference (docs/) and the editor grammars (editors/) under the
// directory given, from the assembler's own tables:
//   hdas_reference ROOT
// or the source lines that the grammar checks read (every mnemonic of the three dialects
// in the place of a mnemonic, then the lines of the other checks):
//   hdas_reference --test-lines FILE
// Every file is written whole; a file that cannot be written fails the run (status 1).

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/banner.h"
#include "grammars.h"
#include "hd61700/forms.h"
#include "markdown.h"
#include "vocabulary.h"

namespace {

bool write_file(const std::filesystem::path& path, const std::string& content) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "hdas_reference: cannot write %s\n", path.string().c_str());
    return false;
  }
  return true;
}

// Even lines with a comment, odd ones with a label, in lower case and with a number.
std::string test_lines(const hdas::reference::Vocabulary& words) {
  std::string out;
  for (std::size_t i = 0; i < words.mnemonics.size(); ++i) {
    std::string m = words.mnemonics[i];
    if (i % 2 == 0) {
      m.resize(8, ' ');
      out += "        " + m + "$1,$2           ; c\n";
    } else {
      for (char& c : m) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      std::string label = "L" + std::to_string(i) + ":";
      label.resize(8, ' ');
      out += label + m + " $1,&H1F\n";
    }
  }
  out += "; checks\n";
  out += "        DB      \"A;B\",&H1F      ; a comment after a string\n";
  out += "        #INCLUDE (lib/io2.asm)  ; a file name\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--test-lines") {
    const hdas::InstructionForms forms;
    return write_file(argv[2], test_lines(hdas::reference::collect_vocabulary(forms))) ? 0 : 1;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: hdas_reference ROOT | hdas_reference --test-lines FILE\n");
    return 1;
  }
  const std::filesystem::path root = argv[1];
  try {
    const hdas::InstructionForms forms;
    const hdas::reference::Vocabulary words = hdas::reference::collect_vocabulary(forms);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"docs/instructions.md", hdas::reference::instructions_markdown(forms)},
        {"editors/vim/syntax/hd61700.vim", hdas::reference::vim_syntax(words)},
        {"editors/vim/ftdetect/hd61700.vim", hdas::reference::vim_ftdetect()},
        {"editors/vscode/package.json",
         hdas::reference::vscode_package(std::string(hdas::VersionText))},
        {"editors/vscode/README.md", hdas::reference::vscode_readme()},
        {"editors/vscode/language-configuration.json",
         hdas::reference::vscode_language_configuration()},
        {"editors/vscode/syntaxes/hd61700.tmLanguage.json",
         hdas::reference::textmate_grammar(words)},
    };
    for (const auto& [name, content] : files) {
      if (!write_file(root / name, content)) return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hdas_reference: %s\n", e.what());
    return 1;
  }
  return 0;
}
