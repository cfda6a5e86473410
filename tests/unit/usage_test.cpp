/*
 * Pins down what informational_text returns for a command line, where an empty string means that
 * no information was asked for. The last test compares the version constants instead.
 */
#include "driver/usage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/banner.h"

namespace hdas {
namespace {

std::string text_for(std::vector<std::string_view> arguments) {
  // Element 0 is the program name, as in argv, so an empty list still passes one element.
  arguments.insert(arguments.begin(), "hd61700-as");
  return informational_text(arguments);
}

TEST(Usage, OnlyTheExactOnlyArgumentAsksForIt) {
  EXPECT_EQ(text_for({"--version"}), "hd61700-as 0.45\n");
  EXPECT_TRUE(text_for({"--help"}).starts_with("Usage: hd61700-as SOURCE"));
  // Everything else is a source name and options, as it always was.
  const std::vector<std::vector<std::string_view>> ordinary = {
      {},          {"./--help"}, {"--help", "/w"}, {"p.asm", "--help"},     {"--HELP"}, {"-h"},
      {"--help "}, {"--versio"}, {"/?"},           {"--version", "--help"}, {"--Help"},
  };
  for (const auto& arguments : ordinary) {
    // Only the first argument labels a failure; the check keeps arguments[0] from being read on
    // the empty list.
    EXPECT_EQ(text_for(arguments), "") << (arguments.empty() ? "" : arguments[0]);
  }
}

TEST(Usage, NamesEveryOptionOnALineOfItsOwn) {
  const std::string text = text_for({"--help"});
  for (std::string_view option :
       {"/ai ", "/kc ", "/eu ", "/w ", "/r ", "/tab ", "/n ", "/p ", "/q ", "/s ", "/g ", "/i DIR",
        "/o NAME", "/set NAME=VALUE", "--help ", "--version "}) {
    // The newline and two blanks tie the match to a line start, so "/w " inside another option's
    // description does not count.
    EXPECT_NE(text.find("\n  " + std::string(option)), std::string::npos) << option;
  }
  EXPECT_TRUE(text.ends_with("\n"));
}

TEST(Usage, VersionIsTheProjectVersion) {
  EXPECT_EQ(VersionText, HDAS_PROJECT_VERSION);  // from CMakeLists.txt
  EXPECT_EQ("Rev " + std::string(VersionText), RevisionText);
}

}  // namespace
}  // namespace hdas
