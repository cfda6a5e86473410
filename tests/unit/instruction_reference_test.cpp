/*
 * Runs the instruction reference in process and compares its exit status and its text with fixed
 * expectations. A helper puts the program name and the option in front of a test's arguments,
 * gives the command two temporary files as its output and error streams, and hands back the status
 * and both texts as one value. Whether the option is recognised depends on what the current
 * directory holds, so that check runs in an empty directory made for it. The remaining tests call
 * the command or the usage text directly.
 */
#include "driver/instruction_reference.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/usage.h"
#include "hd61700/descriptions.h"

namespace hdas {
namespace {

// The stream is still positioned where the command stopped writing, hence the rewind. The int
// keeps EOF apart from a byte of value 0xFF.
std::string contents(std::FILE* file) {
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run(std::vector<std::string_view> arguments) {
  arguments.insert(arguments.begin(), {"hd61700-as", "--instructions"});
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  // Braces evaluate their members from left to right, so the command has finished writing before
  // either file is read. The same three expressions as function arguments would have no such
  // order.
  Outcome r{run_instruction_reference(arguments, out, err), contents(out), contents(err)};
  std::fclose(out);
  std::fclose(err);
  return r;
}

// A directory of its own as the current directory, for the file that decides.
class InCleanDirectory : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("hdas-reference-" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A directory left behind by an interrupted run could hold an entry named --instructions and
    // turn the answers around.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    before_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // Go back first: otherwise the process would stand in a directory that is being deleted, and
    // later tests would inherit it.
    std::filesystem::current_path(before_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_, before_;
};

TEST_F(InCleanDirectory, OnlyAFirstArgumentWithoutSuchAFileAsksForTheReference) {
  const std::vector<std::string_view> asks = {"hd61700-as", "--instructions"};
  EXPECT_TRUE(wants_instruction_reference(asks));
  EXPECT_TRUE(wants_instruction_reference(
      std::vector<std::string_view>{"hd61700-as", "--instructions", "LD", "/eu"}));
  // The option missing, written as a path, in second place, in upper case, and cut short by one
  // letter: each must count as ordinary arguments.
  for (const std::vector<std::string_view>& other :
       std::vector<std::vector<std::string_view>>{{"hd61700-as"},
                                                  {"hd61700-as", "./--instructions"},
                                                  {"hd61700-as", "p.asm", "--instructions"},
                                                  {"hd61700-as", "--INSTRUCTIONS"},
                                                  {"hd61700-as", "--instruction"}}) {
    EXPECT_FALSE(wants_instruction_reference(other)) << other.back();
  }
  // A file (or anything else) of that name is assembled as it always was.
  std::ofstream("--instructions") << " ORG 0\n DB 1\n";
  EXPECT_FALSE(wants_instruction_reference(asks));
  std::filesystem::remove("--instructions");
  std::filesystem::create_directory("--instructions");
  EXPECT_FALSE(wants_instruction_reference(asks));
  std::filesystem::remove("--instructions");
  // The link's target does not exist here, so a check that follows links would find nothing. The
  // link itself has to count as an entry of that name.
  std::filesystem::create_symlink("nowhere", "--instructions");
  EXPECT_FALSE(wants_instruction_reference(asks));
}

TEST(InstructionReference, OneMnemonicInEachDialect) {
  const Outcome ld = run({"ld"});
  EXPECT_EQ(ld.status, 0);
  EXPECT_EQ(ld.err, "");
  EXPECT_TRUE(ld.out.starts_with("LD - loads and stores\n  AI: LD  KC: LD  EU: LD\n")) << ld.out;
  EXPECT_NE(
      ld.out.find(
          "\n   $r,$r          3    02 60+r1 r2    yes       LD $1,$2               02 61 02\n"),
      std::string::npos)
      << ld.out;
  EXPECT_NE(ld.out.find(
                "$SX only  LD $1,$SX,JR &H7010    02 81 0E     relative jump; /w: 02 80+r1 00 j\n"),
            std::string::npos)
      << ld.out;
  EXPECT_NE(ld.out.find("\nCode:\n"), std::string::npos);

  const Outcome eu = run({"/EU", "ldl"});
  EXPECT_EQ(eu.status, 0);
  EXPECT_TRUE(eu.out.starts_with("LDL - loads and stores\n  AI: LDM LDW  KC: LDM LDW  EU: LDL\n"))
      << eu.out;
  EXPECT_NE(eu.out.find("#0 only  LDL $1,#0,4"), std::string::npos) << eu.out;

  const Outcome kc = run({"LDM", "/kc"});
  EXPECT_EQ(kc.out.find("warning"), std::string::npos);  // only AI reports the KC reading
  EXPECT_NE(run({"LDM"}).out.find("listed with a warning: read as LDD"), std::string::npos);
  // With two dialects given the later one decides: /kc alone drops the warning, and /ai after it
  // brings the warning back.
  EXPECT_NE(run({"LDM", "/kc", "/ai"}).out.find("listed with a warning"), std::string::npos);
}

TEST(InstructionReference, EveryMnemonicByFamily) {
  const Outcome all = run({});
  EXPECT_EQ(all.status, 0);
  EXPECT_TRUE(
      all.out.starts_with("Loads and stores (AI dialect)\n=============================\n\nLD - "))
      << all.out.substr(0, 200);
  std::size_t last = 0;
  for (const Family family : Families) {
    // The newline put in front lets the first title, at the very start of the output, match as a
    // whole line too. It is then found at 0, which is why last may still be 0 on the next round.
    const std::size_t at =
        ("\n" + all.out).find("\n" + std::string(family_title(family)) + " (AI dialect)\n");
    EXPECT_TRUE(at != std::string::npos && (last == 0 || at > last)) << family_title(family);
    last = at;
  }
  const Outcome eu = run({"/eu"});
  EXPECT_NE(eu.out.find("\nOCB - system and input/output\n"), std::string::npos);
  EXPECT_EQ(eu.out.find("\nLDM - "), std::string::npos);
}

TEST(InstructionReference, UnknownMnemonicsAndStrayArguments) {
  const Outcome unknown = run({"LDX"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err,
            "hd61700-as: error: 'LDX' is no mnemonic of the AI dialect\n"
            "hd61700-as: note: the closest are LD LDC LDD LDI LDL\n");
  const Outcome eu = run({"LDM", "/eu"});
  EXPECT_EQ(eu.status, 1);
  EXPECT_TRUE(eu.err.starts_with("hd61700-as: error: 'LDM' is no mnemonic of the EU dialect\n"));
  // Two mnemonics, two options that name no dialect, and an empty argument all end in the same
  // message, with nothing on the output stream.
  for (const std::vector<std::string_view>& stray :
       std::vector<std::vector<std::string_view>>{{"LD", "JP"}, {"/w"}, {"LD", "/x"}, {""}}) {
    const Outcome r = run(stray);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "hd61700-as: error: --instructions takes one mnemonic and one of /ai, /kc, /eu\n");
  }
}

TEST(InstructionReference, TheUsageTextNamesIt) {
  const std::vector<std::string_view> help = {"hd61700-as", "--help"};
  const std::string text = informational_text(help);
  EXPECT_NE(text.find("\n       hd61700-as --instructions [MNEMONIC] [/ai | /kc | /eu]\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n  --instructions [MNEMONIC]"), std::string::npos);
}

}  // namespace
}  // namespace hdas
