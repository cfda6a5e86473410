// Directives run through the whole driver on small sources: the error each one gives,
// on which line and in which pass.

#include <gtest/gtest.h>

#include <string>

#include "run_source.h"

namespace hdas {
namespace {

using testing_support::assemble;
using testing_support::RunResult;

// Gives the last non-empty line without its line feed: for "a\nb\n", `end` is 2, `start` is 1 and
// the result is "b". With a single line `start` is npos, which acts as -1 in the unsigned
// subtraction, so the length is still `end` + 1. A carriage return before the line feed is kept.
std::string last_line(const std::string& text) {
  const std::size_t end = text.find_last_not_of('\n');
  const std::size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

// Each source must stop at its first error. That one error is checked in four places: the exit
// status, the last console line, the last listing line, and whether pass 1 had finished by then.
TEST(Directives, Errors) {
  struct Case {
    std::string source;
    // The whole expected message. The expected exit status is read out of it too, so the two
    // cannot disagree.
    std::string error_line;
    // True when the error comes only after pass 1 has ended. For example, a forward reference in
    // ORG fails in pass 1, while an undefined label in DW is reported in pass 2.
    bool pass2;
  } cases[] = {
      {"X: EQU 5\nX: EQU 6\n", "LINE:2 ERROR CODE:013 LABEL Already Defined", false},
      {" EQU 5\n", "LINE:1 ERROR CODE:008 EQU without Label", false},
      {"X: EQU\n", "LINE:1 ERROR CODE:009 Illegal Operand", false},
      {"X: EQU 1,2\n", "LINE:1 ERROR CODE:009 Illegal Operand", false},
      {"1X: EQU 1\n", "LINE:1 ERROR CODE:014 LABEL Type Mismatch", false},
      {"LABEL: ORG 0\n", "LINE:1 ERROR CODE:006 ORG Not Entry", false},
      {"LOOP:\n", "LINE:1 ERROR CODE:006 ORG Not Entry", false},
      {" ORG\n", "LINE:1 ERROR CODE:009 Illegal Operand", false},
      {" ORG 1,2\n", "LINE:1 ERROR CODE:009 Illegal Operand", false},
      {" ORG 10\n ORG 5\n", "LINE:2 ERROR CODE:017 Operand Range Over", false},
      {" ORG FWD\nFWD: EQU 1\n", "LINE:1 ERROR CODE:015 Undefined LABEL", false},
      {" START 1\n START 1\n", "LINE:2 ERROR CODE:010 START Already Defined", false},
      {" START 1,2\n", "LINE:1 ERROR CODE:009 Illegal Operand", false},
      {" START\n", "LINE:1 ERROR CODE:009 Illegal Operand", false},
      {" ORG 100\n START 99\n", "LINE:2 ERROR CODE:021 Execute Address Illegal", true},
      {" DS 1\n", "LINE:1 ERROR CODE:006 ORG Not Entry", false},
      {" DB 1\n", "LINE:1 ERROR CODE:006 ORG Not Entry", false},
      {" DW 1\n", "LINE:1 ERROR CODE:006 ORG Not Entry", false},
      {" ORG 0\n DS 1,2\n", "LINE:2 ERROR CODE:009 Illegal Operand", false},
      {" ORG 0\n DS 1/0\n", "LINE:2 ERROR CODE:009 Illegal Operand", false},
      {" ORG 0\n DS FWD\nFWD: EQU 1\n", "LINE:2 ERROR CODE:015 Undefined LABEL", false},
      {" ORG 0\n DS\n", "LINE:2 ERROR CODE:009 Illegal Operand", false},
      {" ORG &HFFFF\n DS 2\n", "LINE:2 ERROR CODE:020 Assemble Address Over Flow", false},
      {" ORG 0\n DB\n", "LINE:2 ERROR CODE:009 Illegal Operand", false},
      {" ORG 0\n DB 256\n", "LINE:2 ERROR CODE:017 Operand Range Over", false},
      {" ORG 0\n DB -1\n", "LINE:2 ERROR CODE:017 Operand Range Over", false},
      {" ORG 0\n DB \"\"\n", "LINE:2 ERROR CODE:009 Illegal Operand", false},
      {" ORG 0\n DB 1,,2\n", "LINE:2 ERROR CODE:009 Illegal Operand", false},
      {" ORG 0\n DB 1(2)\n", "LINE:2 ERROR CODE:011 Illegal [,]", false},
      {" ORG 0\n DW 1(2)\n", "LINE:2 ERROR CODE:011 Illegal [,]", false},
      {" ORG 0\n DB 1/0\n", "LINE:2 ERROR CODE:022 Could Not Calculate", false},
      {" ORG &HFFFF\n DB 1,2\n", "LINE:2 ERROR CODE:020 Assemble Address Over Flow", false},
      {" ORG &HFFFF\n DW 1\n", "LINE:2 ERROR CODE:020 Assemble Address Over Flow", false},
      {" ORG 0\n DW UNDEF\n", "LINE:2 ERROR CODE:015 Undefined LABEL", true},
      // Pass 2 defines an EQU that refers forward only when its line is reached.
      {" ORG 0\n DW X\nX: EQU Y\nY: EQU 1\n", "LINE:2 ERROR CODE:015 Undefined LABEL", true},
      {" LEVEL\n", "LINE:1 ERROR CODE:009 Illegal Operand", false},
      {" LEVEL 1,2\n", "LINE:1 ERROR CODE:009 Illegal Operand", false},
      {" LEVEL FWD\nFWD: EQU 0\n", "LINE:1 ERROR CODE:015 Undefined LABEL", false},
      {" #NOLIST 1\n", "LINE:1 ERROR CODE:009 Illegal Operand", false},
      {" #list x\n", "LINE:1 ERROR CODE:009 Illegal Operand", false},
      {" #EJECT 1\n", "LINE:1 ERROR CODE:009 Illegal Operand", false},
      {" #AI 1\n", "LINE:1 ERROR CODE:009 Illegal Operand", false},
      {" #KC 1\n", "LINE:1 ERROR CODE:009 Illegal Operand", false},
      {" #EU 1\n", "LINE:1 ERROR CODE:009 Illegal Operand", false},
      // Instructions up to the template look-up: LD has no one-operand form, FOO no row.
      {" ABCDEF\n", "LINE:1 ERROR CODE:128 Operation Type Mismatch", false},
      {" LD $1\n", "LINE:1 ERROR CODE:006 ORG Not Entry", false},
      {" ORG 0\n LD 1,2,3,4,5\n", "LINE:2 ERROR CODE:009 Illegal Operand", false},
      {" ORG 0\n LD 1(2)\n", "LINE:2 ERROR CODE:128 Operation Type Mismatch", false},
      {" ORG 0\n LD $1\n", "LINE:2 ERROR CODE:009 Illegal Operand", false},
      {" ORG 0\n FOO $1\n", "LINE:2 ERROR CODE:128 Operation Type Mismatch", false},
  };
  for (const Case& c : cases) {
    RunResult run = assemble(c.source);
    // Takes the three digits after "CODE:". std::stoi reads them as decimal despite the leading
    // zero, so "013" gives 13.
    const int code = std::stoi(c.error_line.substr(c.error_line.find("CODE:") + 5, 3));
    EXPECT_EQ(run.status, code) << c.source;
    EXPECT_EQ(last_line(run.console), c.error_line) << c.source;
    // The end-of-pass banner on the console tells the passes apart, since the error line itself
    // does not name its pass.
    EXPECT_EQ(run.console.find(" PASS 1 END ") != std::string::npos, c.pass2) << c.source;
    // The listing ends its lines with CR LF and last_line strips only the LF, hence the added
    // "\r". If there is no listing, the look-up yields an empty string and the comparison fails.
    EXPECT_EQ(last_line(run.files["t.lst"]), c.error_line + "\r") << c.source;
  }
}

// The accepted neighbours of the error cases above: only the exit status is checked, not the
// bytes. &HFF00 plus 256 is exactly 65536, so that DS still fits, whereas DS 2 at &HFFFF is
// refused with code 20.
TEST(Directives, AcceptedEdges) {
  const char* sources[] = {
      " ORG 5\n ORG 5\n",                 // ORG to the current address
      " START FWD\n ORG 0\nFWD: DB 1\n",  // START refers forward
      " ORG &HFFFF\n DB 255\n",           // ends exactly at 65536
      " ORG &HFF00\n DS 256\n",
      " ORG 0\n DB 'A'\n DB \"AB\"\n",
      " ORG 100\n START 100\n",
      "X: EQU FWD\nFWD: EQU 1\n",  // resolved in pass 2
      " #nolist\n #LIST\n #Eject\n #kc\n #eu\n #ai\n level 0\n",
  };
  for (const char* source : sources) EXPECT_EQ(assemble(source).status, 0) << source;
}

// N stays 5 although the source says EQU 7, and this is no "already defined" error. A stands for B
// and becomes 3, so C is 3 + 5 = 8. U names a label that is defined nowhere: the run still
// succeeds, and U does not appear in the expected map.
TEST(Directives, CommandLineDefinitionsAndEqu) {
  // A command-line name keeps its value; an alias takes the value of the EQU it names.
  RunResult run =
      assemble("N: EQU 7\nB: EQU 3\nC: EQU A+N\n", {}, {{"N", "5"}, {"A", "B"}, {"U", "NEVER"}});
  EXPECT_EQ(run.status, 0);
  // The source writes N only as "N:" and "+N", so the first N between two spaces is its entry in
  // the symbol map.
  const std::size_t map = run.files["t.lst"].find(" N ");
  ASSERT_NE(map, std::string::npos) << run.files["t.lst"];
  // Compares everything from that entry to the end of the listing, so an extra symbol after N or a
  // changed order fails too. Without ORG or any bytes, the end address is one below the start,
  // 0000h, and wraps to FFFFh.
  EXPECT_EQ(run.files["t.lst"].substr(map),
            " N               :   0005h       | A               :   0003h       \r\n"
            " B               :   0003h       | C               :   0008h       \r\n"
            "\r\n START ADDRESS   = 0000h\r\n END ADDRESS     = FFFFh\r\n"
            " EXECUTE ADDRESS = 0000h\r\n");
}

// The "A" column marks addresses. BASE gets it although EQU defines it, because ORG uses it; TOP
// gets it as a label on a line that reserves space; SIZE, used only as the operand of DS, stays
// unmarked.
TEST(Directives, OrgMarksItsSymbolsAsAddresses) {
  RunResult run = assemble("BASE: EQU &H7000\nSIZE: EQU 4\n ORG BASE\nTOP: DS SIZE\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.files["t.lst"].find(
                " BASE            :   7000h     A | SIZE            :   0004h       \r\n"
                " TOP             :   7000h     A |\r\n"),
            std::string::npos)
      << run.files["t.lst"];
}

}  // namespace
}  // namespace hdas
