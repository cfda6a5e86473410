// Writes the instruction reference (docs/) and the editor grammars (editors/) under the
// directory given, from the assembler's own tables:
//   hdas_reference ROOT
// Every file is written whole; a file that cannot be written fails the run (status 1).

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hdas_reference ROOT\n");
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
