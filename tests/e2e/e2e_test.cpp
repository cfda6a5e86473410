// Whole runs of the assembler on the fixtures under cases/. A fixture directory holds
// the input files, "args" (the command-line arguments, one per line) and expected/:
// "stdout", "status" and every file the run must leave besides the inputs, byte for byte,
// and "stderr" when the run writes to standard error (without it nothing may go there);
// "stderr.windows" instead for the Windows program, where the system gives another reason
// (there is no /dev/null).
// Files the run must not create are caught because the directory is compared whole.
// A fixture may also hold "inputs": file names under examples/, one per line, copied in
// as further inputs, so that the example programs are run as they are shipped.
// The bitmap and binary inputs of the #INCBIN cases are written by make_bitmaps.py; a
// bitmap too large to keep is made before the run from a line of "bitmaps" in the
// fixture: "NAME WIDTH HEIGHT [gap=N] [tail=N]", the diagonal picture of that size (see
// bitmap_builder.h) with N zero bytes before or after its pixel rows.
// A fixture that holds "replaced-whole" shows an old output kept after a failure: it is
// skipped for a Windows program, which writes its outputs in place.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../unit/bitmap_builder.h"
#include "run_program.h"

namespace fs = std::filesystem;

namespace {

using e2e::read_file;
using e2e::run_program;

std::vector<std::string> read_lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::istringstream text(read_file(path));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

std::map<std::string, std::string> directory_files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), dir).generic_string()] = read_file(entry.path());
    }
  }
  return files;
}

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(HDAS_CASES)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The bitmaps a fixture's "bitmaps" file describes, by name.
std::map<std::string, std::string> generated_bitmaps(const fs::path& recipe) {
  std::map<std::string, std::string> files;
  for (const std::string& line : read_lines(recipe)) {
    std::istringstream words(line);
    std::string name;
    std::size_t width = 0;
    std::size_t height = 0;
    words >> name >> width >> height;
    hdas::testing_support::BitmapLayout layout;
    layout.rows = hdas::testing_support::diagonal_picture(width, height);
    for (std::string extra; words >> extra;) {
      const std::size_t bytes = std::stoul(extra.substr(extra.find('=') + 1));
      (extra.starts_with("gap=") ? layout.gap : layout.tail) = bytes;
    }
    files[name] = hdas::testing_support::make_bitmap(layout);
  }
  return files;
}

class Fixture : public testing::TestWithParam<std::string> {};

TEST_P(Fixture, MatchesExpectedOutputs) {
  const fs::path source = fs::path(HDAS_CASES) / GetParam();
  if (e2e::windows_program && fs::exists(source / "replaced-whole")) {
    GTEST_SKIP() << "a Windows program writes its outputs in place";
  }
  const fs::path work =
      fs::temp_directory_path() / ("hd61700-e2e-" + std::to_string(getpid()) + "-" + GetParam());
  fs::remove_all(work);
  fs::create_directories(work);

  std::map<std::string, std::string> inputs;
  for (const auto& [name, content] : directory_files(source)) {
    if (name != "args" && name != "inputs" && name != "bitmaps" && name != "replaced-whole" &&
        !name.starts_with("expected/")) {
      inputs[name] = content;
    }
  }
  if (fs::exists(source / "inputs")) {
    for (const std::string& name : read_lines(source / "inputs")) {
      const fs::path example = fs::path(HDAS_EXAMPLES) / name;
      ASSERT_TRUE(fs::is_regular_file(example)) << "no example file " << example;
      inputs[name] = read_file(example);
    }
  }
  if (fs::exists(source / "bitmaps")) inputs.merge(generated_bitmaps(source / "bitmaps"));
  std::map<std::string, std::string> expected_files;
  for (const auto& [name, content] : inputs) {
    const fs::path target = work / name;
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << content;
    expected_files[name] = content;
  }
  for (const auto& [name, content] : directory_files(source / "expected")) {
    if (name != "stdout" && name != "status" && name != "stderr" && name != "stderr.windows") {
      expected_files[name] = content;
    }
  }

  std::string output;
  std::string errors;
  const int status = run_program(work, read_lines(source / "args"), output, errors);

  EXPECT_EQ(output, e2e::console_text(read_file(source / "expected" / "stdout")));
  fs::path expected_errors = source / "expected" / "stderr";
  if (e2e::windows_program && fs::exists(source / "expected" / "stderr.windows")) {
    expected_errors = source / "expected" / "stderr.windows";
  }
  EXPECT_EQ(errors,
            fs::exists(expected_errors) ? e2e::console_text(read_file(expected_errors)) : "");
  EXPECT_EQ(status, std::stoi(read_file(source / "expected" / "status")));
  const auto actual_files = directory_files(work);
  for (const auto& [name, content] : expected_files) {
    const auto found = actual_files.find(name);
    if (found == actual_files.end()) {
      ADD_FAILURE() << "missing output file " << name;
    } else {
      EXPECT_EQ(found->second, content) << "in file " << name;
    }
  }
  for (const auto& [name, content] : actual_files) {
    EXPECT_TRUE(expected_files.count(name)) << "unexpected file " << name << ":\n" << content;
  }
  if (!HasFailure()) fs::remove_all(work);
}

std::string test_name(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Fixture, testing::ValuesIn(case_names()), test_name);

}  // namespace
