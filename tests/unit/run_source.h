#pragma once

// Runs the whole assembler in-process on a source written to a fresh directory and
// collects what it leaves: the status, the console text and every output file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/assembler.h"

namespace hdas::testing_support {

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

struct RunResult {
  int status = 0;
  std::string console;
  std::string diagnostics;                   // what /g writes (standard error in the program)
  std::map<std::string, std::string> files;  // by name, the source included
};

// A directory of its own for the current test; the process number keeps apart the runs
// of other build trees on the same machine.
// A parameterised test's names hold "/", which stays out of the directory's name.
inline std::filesystem::path test_directory() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "hdas-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                     std::to_string(getpid());
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return std::filesystem::temp_directory_path() / name;
}

// `prepare` may add files (or directories) beside the source before the run.
template <typename Prepare>
RunResult assemble(const std::string& source, Options options,
                   const std::vector<SetSymbol>& set_symbols, Prepare prepare) {
  namespace fs = std::filesystem;
  const fs::path dir = test_directory();
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "t.asm", std::ios::binary) << source;
  prepare(dir);
  options.source_name = (dir / "t.asm").string();
  std::FILE* console = std::tmpfile();
  std::FILE* diagnostics = std::tmpfile();
  RunResult run;
  run.status = assemble_file(options, set_symbols, console, diagnostics);
  for (const auto& [stream, text] :
       {std::pair{console, &run.console}, {diagnostics, &run.diagnostics}}) {
    std::rewind(stream);
    for (int c; (c = std::fgetc(stream)) != EOF;) *text += static_cast<char>(c);
    std::fclose(stream);
  }
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      run.files[entry.path().filename().string()] = read_file(entry.path());
    }
  }
  fs::remove_all(dir);
  return run;
}

inline RunResult assemble(const std::string& source, Options options = {},
                          const std::vector<SetSymbol>& set_symbols = {}) {
  return assemble(source, std::move(options), set_symbols, [](const std::filesystem::path&) {});
}

}  // namespace hdas::testing_support
