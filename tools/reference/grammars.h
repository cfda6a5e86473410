#pragma once

#include <string>

#include "vocabulary.h"

namespace hdas::reference {

// editors/vim/syntax/hd61700.vim and editors/vim/ftdetect/hd61700.vim.
std::string vim_syntax(const Vocabulary& words);
std::string vim_ftdetect();

// editors/vscode/: package.json, README.md, language-configuration.json and
// syntaxes/hd61700.tmLanguage.json.
std::string vscode_package(std::string_view version);
std::string vscode_readme();
std::string vscode_language_configuration();
std::string textmate_grammar(const Vocabulary& words);

}  // namespace hdas::reference
