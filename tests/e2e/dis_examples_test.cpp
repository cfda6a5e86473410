// The example programs as a user would take them back: assembled by hd61700-as into each
// object format (and /b, /h), disassembled by hd61700-dis, assembled again with the
// command line that the source opens with; the object text must be the same, byte for
// byte. In byte and in word mode, in the KC and EU dialects, traced and (with
// --no-trace --specific, the output of before tracing came) not.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace fs = std::filesystem;

namespace {

using e2e::read_file;
using e2e::run_program;

struct Case {
  std::string example;
  std::string format;  // the assembler's option ("" for .bas)
  bool word_mode;
  std::string dialect = "ai";
  bool trace = true;
};

std::string extension(const std::string& format) {
  if (format == "/p") return ".pbf";
  if (format == "/q") return ".ql";
  if (format == "/s") return ".pas";
  if (format == "/b") return ".bin";
  if (format == "/h") return ".hex";
  return ".bas";
}

std::vector<Case> cases() {
  std::vector<Case> out;
  for (const char* example : {"checksum", "copy", "logo", "hello", "macros"}) {
    for (const char* format : {"", "/p", "/q", "/s", "/b", "/h"}) {
      for (const bool word : {false, true}) out.push_back({example, format, word});
    }
    out.push_back({example, "", false, "kc"});
    out.push_back({example, "/q", true, "eu"});
    out.push_back({example, "", false, "ai", false});
    out.push_back({example, "/b", false, "ai", false});
    out.push_back({example, "/q", true, "eu", false});
  }
  return out;
}

std::string case_name(const testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  std::string format = c.format.empty() ? "bas" : extension(c.format).substr(1);
  return c.example + "_" + format + (c.word_mode ? "_word" : "") + "_" + c.dialect +
         (c.trace ? "" : "_no_trace");
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The start address of the .bas header "999 DATA NAME,&H7000,&H...,&H...".
std::string start_of(const std::string& bas) {
  const std::string first = bas.substr(0, bas.find('\r'));
  std::vector<std::string> fields;
  std::istringstream in(first);
  for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
  return fields.size() >= 4 ? fields[fields.size() - 3] : "";
}

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.example << " " << (c.format.empty() ? "(.bas)" : c.format) << (c.word_mode ? " /w" : "")
       << " " << c.dialect << (c.trace ? "" : " --no-trace --specific");
}

class ExampleRoundTrip : public testing::TestWithParam<Case> {};

TEST_P(ExampleRoundTrip, GivesTheSameObjectText) {
  const Case& c = GetParam();
  const fs::path work = fs::temp_directory_path() /
                        ("hd61700-dis-e2e-" + std::to_string(getpid()) + "-" + case_name({c, 0}));
  fs::remove_all(work);
  const fs::path made = work / "made";
  const fs::path back = work / "back";
  fs::create_directories(made);
  fs::create_directories(back);
  for (const auto& entry : fs::directory_iterator(HDAS_EXAMPLES)) {
    fs::copy_file(entry.path(), made / entry.path().filename());
  }
  std::string out;
  std::string err;
  // The .bas first, whose header gives the start address.
  std::vector<std::string> args = {c.example + ".asm"};
  if (c.word_mode) args.push_back("/w");
  ASSERT_EQ(run_program(HDAS_ASSEMBLER, made, args, out, err), 0) << out;
  const std::string start = start_of(read_file(made / (c.example + ".bas")));
  if (!c.format.empty()) args.push_back(c.format);
  ASSERT_EQ(run_program(HDAS_ASSEMBLER, made, args, out, err), 0) << out;
  const std::string object = c.example + extension(c.format);
  fs::copy_file(made / object, back / object);

  args = {object, "-o", "round.asm", "--dialect", c.dialect};
  if (c.word_mode) args.push_back("--word");
  if (!c.trace) args.insert(args.end(), {"--no-trace", "--specific"});
  // A raw image and a .pas text carry no address: the header of the .bas gives it.
  if (c.format == "/b" || c.format == "/s") {
    args.push_back("--org");
    args.push_back(start);
  }
  ASSERT_EQ(run_program(HDAS_DISASSEMBLER, back, args, out, err), 0) << err;
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
  const std::string source = read_file(back / "round.asm");

  // "; hd61700-as round.asm /q /o NAME": the command line that gives the object back.
  std::vector<std::string> command = words(source.substr(0, source.find('\n')));
  ASSERT_GE(command.size(), 3u);
  ASSERT_EQ(command[0], ";");
  ASSERT_EQ(command[1], "hd61700-as");
  EXPECT_EQ(command[2], "round.asm");
  command.erase(command.begin(), command.begin() + 2);
  ASSERT_EQ(run_program(HDAS_ASSEMBLER, back, command, out, err), 0) << out << source;
  const std::string round = "round" + extension(c.format);
  EXPECT_EQ(read_file(back / round), read_file(made / object)) << source;
  if (!HasFailure()) fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleRoundTrip, testing::ValuesIn(cases()), case_name);

}  // namespace
