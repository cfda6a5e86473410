#include "hd61700/matcher.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/dialect.h"
#include "hd61700/operand_class.h"
#include "hd61700/templates.h"
#include "run_source.h"

namespace hdas {
namespace {

using namespace operand_class;

constexpr std::uint16_t Expr = ExprDefined;

// --- KC form -----------------------------------------------------------------------

struct KcCase {
  std::string_view mnemonic;
  bool has_operand3;
  bool paren_split;
  std::string_view key;  // empty: rejected
  bool kc_reinterpreted;
};

const KcCase KcCases[] = {
    // LDM and STM without a third operand are the KC names of LDD and STD.
    {"LDM", false, false, "LDD", true},
    {"ldm", false, false, "LDD", true},
    {"STM", false, false, "STD", true},
    {"LDMX", false, false, "LDDX", true},
    {"LDMW", false, false, "LDDW", false},
    {"stmw", false, false, "STDW", false},
    {"LDM", false, true, "LDD", true},  // a count in parentheses is the second field here
    // With a third operand they are the multi-byte operations.
    {"LDM", true, false, "LDM", false},
    {"STMW", true, false, "STMW", false},
    // A count in parentheses after the third operand: the word forms only.
    {"LDM", true, true, "", false},
    {"STMX", true, true, "", false},
    {"LDMW", true, true, "LDDM", false},
    {"STMW", true, true, "STDM", false},
    {"LDMWX", true, true, "LDDMX", false},
    // Any other mnemonic: unchanged, or with the count in parentheses W becomes M.
    {"LD", true, false, "LD", false},
    {"adbw", false, false, "ADBW", false},
    {"LDW", false, true, "LDM", false},
    {"ADBW", true, true, "ADBM", false},
    {"Ldw", true, true, "LDM", false},
    {"LD", false, true, "", false},
    {"W", false, true, "M", false},
    {"LM", false, false, "LM", false},
    {"", false, false, "", false},
    {"ABCDEF", false, false, "", false},  // longer than a mnemonic can be
};

TEST(KcForm, RewritesTheMnemonic) {
  for (const KcCase& c : KcCases) {
    MatchRequest request;
    request.mnemonic = c.mnemonic;
    request.has_operand1 = true;
    request.has_operand3 = c.has_operand3;
    request.paren_split = c.paren_split;
    MnemonicKey key;
    bool flag = false;
    const Error e = rewrite_kc_form(request, key, flag);
    SCOPED_TRACE(std::string(c.mnemonic) + (c.has_operand3 ? " 3" : "") +
                 (c.paren_split ? " (" : ""));
    if (c.key.empty()) {
      EXPECT_EQ(e, OperationTypeMismatch);
    } else {
      EXPECT_EQ(e, Ok);
      EXPECT_EQ(key.view(), c.key);
    }
    EXPECT_EQ(flag, c.kc_reinterpreted);
  }
}

// --- EU form -----------------------------------------------------------------------

struct EuCase {
  std::string_view mnemonic;
  std::string_view operand1;  // empty: no operand 1
  std::uint16_t class1;
  std::string_view key;  // empty: rejected
};

const EuCase EuCases[] = {
    {"OCB", "$1", Reg, "STL"},
    {"OCBL", "$1", Reg, "STLM"},
    {"ocbl", "$1", Reg, "STLM"},
    {"ICB", "$1", Reg, "LDL"},
    {"ICBL", "$1", Reg, "LDLM"},
    {"PCB", "$1", Reg, "PPO"},
    {"PCBL", "$1", Reg, "PPOM"},
    {"OCBW", "$1", Reg, "STLW"},
    {"PRA", "SX", 0x1300, "PSR"},
    {"PRAW", "SX", 0x1300, "PSRW"},
    {"PRAL", "SX", 0x1300, "PSRM"},
    {"GRA", "SX", 0x1300, "GSR"},
    {"GRAL", "SX", 0x1300, "GSRM"},
    {"LDL", "$1", Reg, "LDM"},
    {"ADBCL", "$1", Reg, "ADBCM"},
    {"STL", "$1", Reg, "STM"},
    {"LD", "$1", Reg, "LD"},
    {"LDW", "$1", Reg, "LDW"},
    {"CAL", "X", Expr, "CAL"},
    {"PFL", "$1", Reg, "PFL"},
    {"GFL", "$1", Reg, "GFL"},
    {"L", "", 0, "M"},
    // BUP and BDN with a value are BUPS and BDNS.
    {"BUP", "5", Expr, "BUPS"},
    {"BDN", "X", ExprUndefined, "BDNS"},
    {"BUPL", "5", Expr, "BUPS"},
    {"BUP", "", 0, "BUP"},
    {"BUPL", "$1", Reg, "BUPM"},
    // JPW with a register or register indirect is the one-register JP.
    {"JPW", "$3", Reg, "JP"},
    {"jpw", "($3)", Ind, "JP"},
    {"JPW", "(IX+$3)", 0x0280, "JPW"},
    {"JPW", "X", Expr, "JPW"},
    {"JPWL", "X", Expr, "JPWM"},
    {"JPW", "", 0, ""},
    // The EU dialect writes multi-byte operations with L, never with M.
    {"LDM", "$1", Reg, ""},
    {"ADBCM", "$1", Reg, ""},
    {"", "", 0, ""},
};

TEST(EuForm, RewritesTheMnemonic) {
  for (const EuCase& c : EuCases) {
    MatchRequest request;
    request.dialect = Dialect::EU;
    request.mnemonic = c.mnemonic;
    request.has_operand1 = !c.operand1.empty();
    request.operand1_text = c.operand1;
    request.classes[0] = c.class1;
    MnemonicKey key;
    const Error e = rewrite_eu_form(request, key);
    SCOPED_TRACE(std::string(c.mnemonic) + " " + std::string(c.operand1));
    if (c.key.empty()) {
      EXPECT_EQ(e, OperationTypeMismatch);
    } else {
      EXPECT_EQ(e, Ok);
      EXPECT_EQ(key.view(), c.key);
    }
  }
}

// --- Matching ----------------------------------------------------------------------

constexpr std::array<std::uint16_t, 4> ExactExact{MaskExact, MaskExact, MaskGeneric, MaskGeneric};
constexpr std::array<std::uint16_t, 4> GenericExact{MaskGeneric, MaskExact, MaskGeneric,
                                                    MaskGeneric};
constexpr std::array<std::uint16_t, 4> ExactGeneric{MaskExact, MaskGeneric, MaskGeneric,
                                                    MaskGeneric};
constexpr std::array<std::uint16_t, 4> GenericGeneric{MaskGeneric, MaskGeneric, MaskGeneric,
                                                      MaskGeneric};

struct MatchCase {
  std::string_view mnemonic;
  Dialect dialect;
  std::array<std::uint16_t, 4> classes;
  std::array<std::uint16_t, 4> masks;
  int operand_fields;
  bool paren_split;
  Error result;
  int opcode;  // of the matched row
  int bits;
  bool kc_reinterpreted;
};

constexpr Dialect AI = Dialect::AI, KC = Dialect::KC, EU = Dialect::EU;

const MatchCase MatchCases[] = {
    // The exact comparison picks the short form through SX; the loose one the general.
    {"LD", AI, {Reg, RegSX}, ExactExact, 2, false, Ok, 0x02, 0x00, false},
    {"ld", AI, {Reg, RegSX}, ExactGeneric, 2, false, Ok, 0x02, 0x60, false},
    {"LD", AI, {Reg, Reg}, ExactExact, 2, false, Ok, 0x02, 0x60, false},
    {"LD", AI, {Reg, RegSZ, Expr}, ExactExact, 3, false, Ok, 0x02, 0xC0, false},
    // No row takes RegSX as operand 1: only the loose comparison of it fits.
    {"LD", AI, {RegSX, Reg}, ExactExact, 2, false, IllegalOperand, 0, 0, false},
    {"LD", AI, {RegSX, Reg}, GenericExact, 2, false, Ok, 0x02, 0x60, false},
    {"LD", AI, {Reg, IndSY}, ExactExact, 2, false, Ok, 0x11, 0x20, false},
    {"LD", AI, {Reg, 0x0280}, ExactExact, 2, false, Ok, 0x28, 0x60, false},
    {"LD", AI, {Reg, 0x05B0}, ExactExact, 2, false, Ok, 0x29, 0x80, false},
    {"LD", AI, {Reg, 0x05B0}, ExactGeneric, 2, false, Ok, 0x29, 0xE0, false},
    {"LD", AI, {Reg, Expr}, ExactExact, 2, false, Ok, 0x42, 0x00, false},
    {"LD", AI, {Reg, ExprUndefined, Expr}, ExactExact, 3, false, Ok, 0x42, 0x80, false},
    {"LD", AI, {Reg, 0x040D}, ExactExact, 2, false, Ok, 0x69, 0x00, false},
    {"LD", AI, {Reg}, GenericGeneric, 1, false, IllegalOperand, 0, 0, false},
    {"FOO", AI, {Reg}, GenericGeneric, 1, false, OperationTypeMismatch, 0, 0, false},
    // Operands 3 and 4 are always compared loosely, any expression kind as a count.
    {"LDM", AI, {Reg, RegSX, ExprUndefined}, ExactExact, 3, false, Ok, 0xC2, 0x00, false},
    {"LDM", AI, {Reg, RegSX, Reg}, ExactExact, 3, false, IllegalOperand, 0, 0, false},
    {"LDM", AI, {Reg, Reg, Expr}, ExactExact, 3, false, Ok, 0xC2, 0x60, false},
    {"LDM", AI, {Reg, Reg, Expr, Expr}, ExactExact, 4, false, Ok, 0xC2, 0xE0, false},
    {"LDM", AI, {Reg, 0x0280, Expr}, ExactExact, 3, false, Ok, 0xE8, 0x60, false},
    {"ADBM", AI, {Reg, Expr, Expr}, ExactExact, 3, false, Ok, 0xCA, 0x00, false},
    // Conditions and special registers.
    {"JP", AI, {0x1B00, Expr}, ExactExact, 2, false, Ok, 0x36, 0x00, false},
    {"JP", AI, {Expr}, ExactExact, 1, false, Ok, 0x37, 0x00, false},
    {"JP", AI, {Reg}, ExactExact, 1, false, Ok, 0xDE, 0x00, false},
    {"JP", AI, {Ind}, ExactExact, 1, false, Ok, 0xDF, 0x00, false},
    {"RTN", AI, {}, ExactExact, 0, false, Ok, 0xF7, 0x00, false},
    {"RTN", AI, {0x1800}, ExactExact, 1, false, Ok, 0xF4, 0x00, false},
    {"PST", AI, {0x0B00, Expr}, ExactExact, 2, false, Ok, 0x57, 0x20, false},
    {"GRE", AI, {0x0D00, Reg}, ExactExact, 2, false, Ok, 0x9F, 0x60, false},
    // LDM without a third operand is LDD, flagged for the warning in every dialect but
    // EU, where a final M is no mnemonic at all.
    {"LDM", AI, {Reg, 0x0280}, ExactExact, 2, false, Ok, 0x2C, 0x60, true},
    {"LDM", KC, {Reg, 0x0280}, ExactExact, 2, false, Ok, 0x2C, 0x60, true},
    {"LDM", EU, {Reg, 0x0280}, ExactExact, 2, false, OperationTypeMismatch, 0, 0, true},
    {"STMW", AI, {Reg, 0x0480}, ExactExact, 2, false, Ok, 0xA5, 0x60, false},
    // "LDM $1,(IX+$2)," keeps LDM: the empty third field is a third field.
    {"LDM", AI, {Reg, 0x0280}, ExactExact, 3, false, IllegalOperand, 0, 0, false},
    // The count in parentheses: ADBW $1,$2(4) is ADBM $1,$2,4 in AI and KC. In EU the
    // EU names replace that key, and the count then stands where ADBW has its jump.
    {"ADBW", AI, {Reg, Reg, Expr}, ExactExact, 3, true, Ok, 0xC8, 0x60, false},
    {"ADBW", KC, {Reg, Reg, Expr}, ExactExact, 3, true, Ok, 0xC8, 0x60, false},
    {"ADBW", EU, {Reg, Reg, Expr}, ExactExact, 3, true, Ok, 0x8A, 0xE0, false},
    {"LDW", AI, {Reg, 0x0280, Expr}, ExactExact, 3, true, Ok, 0xE8, 0x60, false},
    {"LDW", EU, {Reg, 0x0280, Expr}, ExactExact, 3, true, IllegalOperand, 0, 0, false},
    // A rejection of the KC form stands in the EU dialect too.
    {"LD", AI, {Reg, Reg, Expr}, ExactExact, 3, true, OperationTypeMismatch, 0, 0, false},
    {"LD", EU, {Reg, Reg, Expr}, ExactExact, 3, true, OperationTypeMismatch, 0, 0, false},
    {"LDMW", KC, {Reg, 0x0280, Expr}, ExactExact, 3, true, Ok, 0xEC, 0x60, false},
    // EU names.
    {"BUP", EU, {}, ExactExact, 0, false, Ok, 0xD8, 0x00, false},
    {"BUP", EU, {Expr}, ExactExact, 1, false, Ok, 0x58, 0x00, false},
    {"BUP", AI, {Expr}, ExactExact, 1, false, IllegalOperand, 0, 0, false},
    {"JPW", EU, {}, ExactExact, 0, false, OperationTypeMismatch, 0, 0, false},
    {"PRAL", EU, {0x1400, Reg, Expr}, ExactExact, 3, false, Ok, 0xD5, 0x20, false},
    {"OCBL", EU, {Reg, Expr}, ExactExact, 2, false, Ok, 0xD2, 0x00, false},
    {"OCB", EU, {Expr}, ExactExact, 1, false, Ok, 0x52, 0x00, false},
    {"LDL", EU, {Reg, Reg, Expr}, ExactExact, 3, false, Ok, 0xC2, 0x60, false},
    {"LDL", AI, {Reg}, ExactExact, 1, false, Ok, 0x13, 0x00, false},
};

TEST(MatchTemplate, FirstFittingRowOfTheKey) {
  for (const MatchCase& c : MatchCases) {
    MatchRequest request;
    request.mnemonic = c.mnemonic;
    request.dialect = c.dialect;
    request.has_operand1 = c.operand_fields >= 1;
    request.operand1_text = c.operand_fields >= 1 ? "x" : "";
    request.has_operand3 = c.operand_fields >= 3;
    request.paren_split = c.paren_split;
    request.classes = c.classes;
    MatchResult out;
    const Error e = match_template(request, c.masks, out);
    SCOPED_TRACE(std::string(c.mnemonic) + " in dialect " +
                 std::to_string(static_cast<int>(c.dialect)));
    EXPECT_EQ(e, c.result);
    EXPECT_EQ(out.kc_reinterpreted, c.kc_reinterpreted);
    if (e != Ok || c.result != Ok) continue;
    const InsnTemplate& row = TemplateTable[out.template_index];
    EXPECT_EQ(row.opcode, c.opcode);
    EXPECT_EQ(row.bits, c.bits);
    EXPECT_EQ(out.length, row.length);
  }
}

// --- Through statement processing: the attempt sequence, dialects, the warning ------

struct LineResult {
  Error error = Ok;
  int opcode = -1;
  int bits = -1;
  std::uint32_t length = 0;
  bool kc_reinterpreted = false;
  std::string end_address;  // the listing's END ADDRESS after a complete run
};

// A whole run of a source whose last line is the instruction under test: its error, or
// the opcode, the second byte's top three bits and the length of its bytes as listed.
LineResult last_instruction(const std::string& text) {
  const testing_support::RunResult run = testing_support::assemble(text);
  LineResult result;
  result.error = static_cast<Error>(run.status);
  result.kc_reinterpreted = run.console.find("WARNING: ") != std::string::npos;
  if (run.status != 0) return result;
  const std::string& listing = run.files.at("t.lst");
  // The statement lines end with the one for the end of the source; the line before it
  // is the instruction's.
  std::vector<std::string> lines;
  std::istringstream in(listing.substr(0, listing.find("\r\n\r\nASSEMBLY COMPLETE")));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::string code = lines.at(lines.size() - 2).substr(12, 8);
  for (std::size_t k = 0; k + 2 <= code.size() && code[k] != ' '; k += 2) ++result.length;
  if (result.length != 0) {
    result.opcode = std::stoi(code.substr(0, 2), nullptr, 16);
    result.bits = result.length >= 2 ? std::stoi(code.substr(2, 2), nullptr, 16) & 0xE0 : 0;
  }
  const std::size_t end = listing.find(" END ADDRESS     = ");
  result.end_address = listing.substr(end + 19, 5);
  return result;
}

TEST(MatchStatement, AttemptSequenceAndDialects) {
  struct Case {
    std::string_view lines;  // after " ORG &H100"
    Error error;
    int opcode;
    int bits;
    bool kc_reinterpreted;
  };
  const Case cases[] = {
      // LEVEL 1 prefers the forms through SX, SY, SZ for $31, $30, $0; LEVEL 0 does not.
      {" ld $5,$31", Ok, 0x02, 0x00, false},
      {" LEVEL 0\n ld $5,$31", Ok, 0x02, 0x60, false},
      {" LD $31,$5", Ok, 0x02, 0x60, false},  // the second attempt
      {" LEVEL 0\n LD $31,$5", Ok, 0x02, 0x60, false},
      {" LD $5,$0,&H104", Ok, 0x02, 0xC0, false},
      {" LD $31,$30", Ok, 0x02, 0x20, false},  // loose first, exact second operand
      // Naming SX asks for the short form at any LEVEL, and only for it.
      {" LEVEL 0\n LD $5,$SX", Ok, 0x02, 0x00, false},
      {" LD $SX,$5", IllegalOperand, -1, -1, false},
      {" LEVEL 0\n LD $SX,$5", IllegalOperand, -1, -1, false},
      {" LD $0,($SZ)", Ok, 0x11, 0x40, false},  // operand 1 taken in its general form
      {" ADC (IX+$SX),$31", Ok, 0x38, 0x00, false},
      {" LEVEL 0\n ST 10,($31)", IllegalOperand, -1, -1, false},
      {" LEVEL 0\n ST 10,($SX)", Ok, 0x50, 0x00, false},
      {" LD $5", IllegalOperand, -1, -1, false},
      {" FOO $5", OperationTypeMismatch, -1, -1, false},
      {" LD $5,$SX,$SY", IllegalRegisterNumber, -1, -1, false},
      // The KC form of LDD, warned about in the AI dialect only; the EU dialect has no
      // final M.
      {" LDM $1,(IX+$2)", Ok, 0x2C, 0x60, true},
      {" #KC\n LDM $1,(IX+$2)", Ok, 0x2C, 0x60, false},
      {" #EU\n LDM $1,(IX+$2)", OperationTypeMismatch, -1, -1, false},
      {" LDM $1,(IX+$2),", IllegalOperand, -1, -1, false},
      {" LDM $1,(IX+$2),4", Ok, 0xE8, 0x60, false},
      // The count in parentheses, and a KC rejection that holds in the EU dialect.
      {" LDW $1,(IX+$2)(4)", Ok, 0xE8, 0x60, false},
      {" #KC\n ADBW $1,$31(8)", Ok, 0xC8, 0x00, false},
      {" #EU\n LDW $1,(IX+$2)(4)", IllegalOperand, -1, -1, false},
      {" #EU\n LD $1,$2(4)", OperationTypeMismatch, -1, -1, false},
      {" LD $1,$2(4)", OperationTypeMismatch, -1, -1, false},
      // EU names.
      {" #EU\n ICBL $1,L3", Ok, 0xD3, 0x00, false},
      {" #EU\n ldl $1,#0,L8", Ok, 0xC2, 0x00, false},
      {" #EU\n PRA #2,7", Ok, 0x55, 0x40, false},
      {" #EU\n GRAW #0,$4", Ok, 0x9D, 0x00, false},
      {" #EU\n BDN", Ok, 0xD9, 0x00, false},
      {" #EU\n BDN 3", Ok, 0x59, 0x00, false},
      {" #EU\n JPW ($7)", Ok, 0xDF, 0x00, false},
      {" #EU\n JPW", OperationTypeMismatch, -1, -1, false},
      {" #EU\n PST CS,5", Ok, 0x56, 0x40, false},
      {" PST CS,5", IllegalOperand, -1, -1, false},  // CS is an EU name only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lines));
    const LineResult r = last_instruction(" ORG &H100\nCS: EQU 1\n" + std::string(c.lines) + "\n");
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.opcode, c.opcode);
    EXPECT_EQ(r.bits, c.bits);
    EXPECT_EQ(r.kc_reinterpreted, c.kc_reinterpreted);
  }
}

TEST(MatchStatement, EndOfMemory) {
  struct Case {
    std::string_view lines;
    Error error;
    std::string_view end_address;  // after a complete run
  };
  const Case cases[] = {
      {" ORG &HFFFE\n JP 0\n", AssembleAddressOverFlow, ""},  // three bytes
      {" ORG &HFFFE\nL: JR L\n", Ok, "FFFFh"},  // two bytes end exactly at the end of memory
      {" ORG &HFFFE\nL: JR L\n NOP\n", AssembleAddressOverFlow, ""},
      {" ORG &HFFFF\n NOP\n", Ok, "FFFFh"},
      {" ORG &HFFFD\n LDW $1,1234\n", AssembleAddressOverFlow, ""},
      {" ORG &HFFFC\n LDW $1,1234\n", Ok, "FFFFh"},
      // The error needs a fitting row: otherwise the operands are at fault.
      {" ORG &HFFFF\n JP 1,2,3\n", IllegalOperand, ""},
  };
  for (const Case& c : cases) {
    const LineResult r = last_instruction(std::string(c.lines));
    EXPECT_EQ(r.error, c.error) << c.lines;
    EXPECT_EQ(r.end_address, c.end_address) << c.lines;
  }

  // In word mode the counter counts words and an instruction takes ceil(length / 2) of
  // them: three bytes from 0xFFFE are two words and fit, from 0xFFFF they do not.
  Options word_mode;
  word_mode.word_mode = true;
  EXPECT_EQ(testing_support::assemble(" ORG &HFFFE\n JP 0\n", word_mode).status, 0);
  EXPECT_EQ(testing_support::assemble(" ORG &HFFFE\n LD $1,$2\n", word_mode).status, 0);
  EXPECT_EQ(testing_support::assemble(" ORG &HFFFF\n JP 0\n", word_mode).status, 20);
  EXPECT_EQ(testing_support::assemble(" ORG &HFFFF\nL: JR L\n", word_mode).status, 0);
  EXPECT_EQ(testing_support::assemble(" ORG &HFFFF\n NOP\n NOP\n", word_mode).status, 20);
}

TEST(MatchStatement, KcWarningOnlyInTheAiDialect) {
  const std::string warning = "WARNING: 'ldm' was interpreted to 'LDD' of the KC form.\n";
  Options ai;
  const auto run_ai = testing_support::assemble(" ORG 0\n ldm $1,(IX+$2)\n", ai);
  EXPECT_EQ(run_ai.status, 0);
  EXPECT_NE(run_ai.console.find(warning), std::string::npos) << run_ai.console;
  Options kc;
  kc.dialect = Dialect::KC;
  const auto run_kc = testing_support::assemble(" ORG 0\n ldm $1,(IX+$2)\n", kc);
  EXPECT_EQ(run_kc.status, 0);
  EXPECT_EQ(run_kc.console.find("WARNING"), std::string::npos) << run_kc.console;
  // The word form is no reinterpretation.
  const auto run_word = testing_support::assemble(" ORG 0\n LDMW $1,(IX+$2)\n", ai);
  EXPECT_EQ(run_word.status, 0);
  EXPECT_EQ(run_word.console.find("WARNING"), std::string::npos) << run_word.console;
}

}  // namespace
}  // namespace hdas
