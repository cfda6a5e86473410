#include "output/relocation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "run_source.h"

namespace hdas {
namespace {

using testing_support::assemble;

// The relocation table of a whole run with /r.
std::string relocation_table(const std::string& source, bool word_mode = false) {
  Options options;
  options.relocation = true;
  options.word_mode = word_mode;
  const testing_support::RunResult run = assemble(source, options);
  EXPECT_EQ(run.status, 0) << run.console;
  const auto found = run.files.find("t.roc");
  return found == run.files.end() ? "" : found->second;
}

// Only values that use an Address symbol and lie inside the program are entries: for a DW
// each such word, for an absolute jump, call or 16-bit load its address word, read from
// the encoded bytes.
TEST(Relocation, AddressWordsInsideTheProgram) {
  const std::string source =
      " ORG &H7000\n"
      " START L1\n"
      "ROM: EQU &H7004\n"
      " JP L1\n"                 // 7000
      " CAL NZ,L2\n"             // 7003
      " DB 0,0\n"                // 7006
      "L1: LDW $2,L1\n"          // 7008
      "L2: PRE IX,L2\n"          // 700C
      " JP ROM\n"                // 7010: a value, not an address
      " JP &H7008\n"             // 7013
      " JR L1\n"                 // 7016: relative
      " DW L1,5,L2\n"            // 7018
      " DW ROM,FAR,LAST,L1-9\n"  // 701E: outside the program, or no address
      " DW LAST-1\n"             // 7026: the program's last byte
      "LAST:\n"                  // 7028
      "FAR: EQU LAST+&H100\n";
  EXPECT_EQ(relocation_table(source),
            "DW &H0008\r\nDW &HFFFF\r\n"
            "DW &H0001,&H0008\r\nDW &H0004,&H000C\r\nDW &H000A,&H0008\r\nDW &H000E,&H000C\r\n"
            "DW &H0018,&H0008\r\nDW &H001C,&H000C\r\nDW &H0026,&H0027\r\n"
            "DW &H004A\r\n");
}

// In word mode both numbers of an entry count bytes of the image: the padded jump keeps
// its high byte last, and words of consecutive DW statements are never listed twice.
TEST(Relocation, WordModeCountsBytesOfTheImage) {
  const std::string source =
      " ORG &H7000\n"
      " DW L1,L2\n"  // words 7000, 7001
      " DW L2,L1\n"  // 7002, 7003
      " JP L1\n"     // 7004, padded to two words
      "L1: NOP\n"    // 7006
      "L2: NOP\n";   // 7007
  EXPECT_EQ(relocation_table(source, true),
            "DW &H0000\r\nDW &HFFFF\r\n"
            "DW &H0000,&H000C\r\nDW &H0002,&H000E\r\nDW &H0004,&H000E\r\nDW &H0006,&H000C\r\n"
            "DW &H0009,&H000C\r\n"
            "DW &H002A\r\n");
}

// An operand is relocated as the statement took it: an absolute jump marked "J." or "JR "
// holds an address all the same, and the EU byte count L2 is the number 2 even where a
// label L2 exists.
TEST(Relocation, OperandsAsTheStatementTookThem) {
  const std::string source =
      " ORG &H7000\n"
      "L1: JP J.L1\n"   // 7000
      " JP NZ,JR L1\n"  // 7003
      " #EU\n"
      "L2: LDW $2,L2\n"  // 7006
      " PRE IX,L2\n";    // 700A
  EXPECT_EQ(relocation_table(source),
            "DW &H0000\r\nDW &HFFFF\r\nDW &H0001,&H0000\r\nDW &H0004,&H0000\r\nDW &H001C\r\n");
}

TEST(RelocationFile, OpeningEntriesAndCompletion) {
  // The process id keeps test runs at the same time from sharing a path.
  const auto path = std::filesystem::temp_directory_path() /
                    ("hdas-relocation-test-" + std::to_string(getpid()) + ".roc");
  RelocationFile file;
  ASSERT_TRUE(file.create(path.string()));
  file.add({1, 8});
  file.complete(16, 4);
  // Closing comes before reading, so that buffered output is in the file.
  ASSERT_TRUE(file.close());
  // Binary mode keeps the CR LF line ends as written.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "DW &H0004\r\nDW &HFFFF\r\nDW &H0001,&H0008\r\nDW &H001A\r\n");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace hdas
