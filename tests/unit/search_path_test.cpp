/*
 * Checks how an included file's name becomes a list of paths to try, and which path is chosen. The
 * first three tests work on strings alone: splitting and joining names, building the ordered
 * candidates, and describing the same places for a message. The last test creates real files and
 * follows find_file through that order to a regular file or to a reason for failure.
 */
#include "source/search_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_source.h"

namespace hdas {
namespace {

namespace fs = std::filesystem;
// The string functions take the style as an argument, so the Windows rules are checked on a POSIX
// host too.
constexpr PathStyle Posix = PathStyle::Posix;
constexpr PathStyle Windows = PathStyle::Windows;

// The directory part keeps its last separator, or the drive's colon, so a name can be put straight
// after it; a bare name gives an empty part.
TEST(SearchPath, NamesInBothStyles) {
  struct Case {
    std::string_view name;
    PathStyle style;
    bool absolute;
    std::string_view directory;
  } cases[] = {
      {"x.inc", Posix, false, ""},
      {"lib/x.inc", Posix, false, "lib/"},
      {"a/b/x.inc", Posix, false, "a/b/"},
      {"/usr/x.inc", Posix, true, "/usr/"},
      {"/x.inc", Posix, true, "/"},
      {"lib\\x.inc", Posix, false, ""},  // a backslash is part of a name here
      {"C:x.inc", Posix, false, ""},
      {"", Posix, false, ""},
      {"lib\\x.inc", Windows, false, "lib\\"},
      {"a/b\\x.inc", Windows, false, "a/b\\"},
      {"\\x.inc", Windows, true, "\\"},
      {"/x.inc", Windows, true, "/"},
      {"C:\\inc\\x.inc", Windows, true, "C:\\inc\\"},
      {"c:x.inc", Windows, true, "c:"},  // relative to the drive, never to a directory
      {"1:x.inc", Windows, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_absolute_name(c.name, c.style), c.absolute) << c.name;
    EXPECT_EQ(directory_part(c.name, c.style), c.directory) << c.name;
  }
  // A slash is added only where the directory is not empty and does not already end in a
  // separator. Under Posix the backslash is an ordinary character, hence "inc\/x.inc"; after "C:"
  // a slash would change a drive-relative path into one from the drive's root.
  EXPECT_EQ(join_directory("inc", "x.inc", Posix), "inc/x.inc");
  EXPECT_EQ(join_directory("inc/", "x.inc", Posix), "inc/x.inc");
  EXPECT_EQ(join_directory("", "x.inc", Posix), "x.inc");
  EXPECT_EQ(join_directory("inc\\", "x.inc", Posix), "inc\\/x.inc");
  EXPECT_EQ(join_directory("inc\\", "x.inc", Windows), "inc\\x.inc");
  EXPECT_EQ(join_directory("C:", "x.inc", Windows), "C:x.inc");
  EXPECT_EQ(join_directory("/", "lib/x.inc", Posix), "/lib/x.inc");
}

TEST(SearchPath, CandidatesInOrder) {
  using Paths = std::vector<std::string>;
  const Paths dirs = {"i1", "i2/", "/abs"};
  // Without /i a name is used only as written.
  EXPECT_EQ(search_candidates("x.inc", "src/main.asm", {}, Posix), Paths{"x.inc"});
  // The order is the name as written, then beside the including file, then the /i directories as
  // given.
  EXPECT_EQ(search_candidates("x.inc", "src/main.asm", dirs, Posix),
            (Paths{"x.inc", "src/x.inc", "i1/x.inc", "i2/x.inc", "/abs/x.inc"}));
  // The including file in the working directory, a directory given twice: each path once.
  EXPECT_EQ(search_candidates("lib/x.inc", "main.asm", Paths{"i1", "i1", "./"}, Posix),
            (Paths{"lib/x.inc", "i1/lib/x.inc", "./lib/x.inc"}));
  // An absolute name has one candidate, whatever the directories.
  EXPECT_EQ(search_candidates("/abs/x.inc", "src/main.asm", dirs, Posix), Paths{"/abs/x.inc"});
  EXPECT_EQ(search_candidates("C:\\x.inc", "src\\main.asm", dirs, Windows), Paths{"C:\\x.inc"});
  EXPECT_EQ(search_candidates("x.inc", "src\\main.asm", Paths{"D:\\inc"}, Windows),
            (Paths{"x.inc", "src\\x.inc", "D:\\inc/x.inc"}));
}

// What a message lists: each place once, the including file's directory without its last
// separator, a /i directory as given.
TEST(SearchPath, PlacesForAMessage) {
  using From = SearchPlace::From;
  // Flattens each place to "kind directory path", so one comparison covers the kinds, the paths
  // and their order.
  const auto places = [](std::string_view name, std::string_view including,
                         const std::vector<std::string>& dirs, PathStyle style) {
    std::vector<std::string> out;
    for (const SearchPlace& place : search_places(name, including, dirs, style)) {
      const char* from = place.from == From::WorkingDirectory ? "cwd"
                         : place.from == From::IncludingFile  ? "beside"
                                                              : "dir";
      out.push_back(std::string(from) + " " + place.directory + " " + place.path);
    }
    return out;
  };
  using Lines = std::vector<std::string>;
  // The /i directory src/lib repeats the including file's directory, so only the earlier "beside"
  // entry stays.
  EXPECT_EQ(places("lib/c.asm", "src/lib/io.asm", {"inc", "i2/", "src/lib"}, Posix),
            (Lines{"cwd . lib/c.asm", "beside src/lib src/lib/lib/c.asm", "dir inc inc/lib/c.asm",
                   "dir i2/ i2/lib/c.asm"}));
  // An including file without a directory part adds no place, since its path would equal the one
  // already tried.
  EXPECT_EQ(places("c.asm", "main.asm", {"inc"}, Posix),
            (Lines{"cwd . c.asm", "dir inc inc/c.asm"}));
  // The root keeps its separator, which is its whole name.
  EXPECT_EQ(places("c.asm", "/main.asm", {"inc"}, Posix),
            (Lines{"cwd . c.asm", "beside / /c.asm", "dir inc inc/c.asm"}));
  EXPECT_EQ(places("c.asm", "src\\m.asm", {"C:\\"}, Windows),
            (Lines{"cwd . c.asm", "beside src src\\c.asm", "dir C:\\ C:\\c.asm"}));
  EXPECT_EQ(places("/abs/c.asm", "src/m.asm", {"inc"}, Posix), (Lines{"cwd . /abs/c.asm"}));
}

TEST(SearchPath, FirstRegularFileWins) {
  // Clearing the directory first removes what an interrupted run with the same name may have left.
  const fs::path dir = testing_support::test_directory();
  fs::remove_all(dir);
  const auto write = [&dir](const std::string& name) {
    fs::create_directories((dir / name).parent_path());
    std::ofstream(dir / name) << name << "\n";
  };
  write("src/main.asm");
  write("i1/both.inc");
  write("i2/both.inc");
  write("i2/last.inc");
  write("src/beside.inc");
  write("i1/beside.inc");
  fs::create_directories(dir / "i1/last.inc");  // a directory is passed over
  const std::string d = dir.string();
  // The missing directory comes first to show that the search goes on past it.
  const std::vector<std::string> dirs = {d + "/missing", d + "/i1", d + "/i2"};
  const std::string main = d + "/src/main.asm";
  // The names are relative and exist nowhere in the working directory of the test.
  EXPECT_EQ(find_file("both.inc", main, dirs).path, d + "/i1/both.inc");
  EXPECT_EQ(find_file("last.inc", main, dirs).path, d + "/i2/last.inc");
  // The copy beside the including file wins over the one in i1.
  EXPECT_EQ(find_file("beside.inc", main, dirs).path, d + "/src/beside.inc");
  // On failure the path is the name as written, not the last candidate tried.
  const FoundFile none = find_file("none.inc", main, dirs);
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.path, "none.inc");
  EXPECT_EQ(none.reason, "No such file or directory");
  // These names are absolute, so the reason comes from that one path.
  EXPECT_EQ(find_file(d + "/i1", main, dirs).reason, "Is a directory");
  EXPECT_EQ(find_file("/dev/null", main, dirs).reason, "Not a regular file");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace hdas
