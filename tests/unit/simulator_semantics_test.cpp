// The instruction semantics, family by family: cases worked out by hand from what each
// instruction does, each a short routine at 7000h (ending in RTN) with the options of
// hd61700-run that set it up and check it. Data lives at 6000h, the stacks below 7000h.

#include <gtest/gtest.h>

#include <string>

#include "simulator/alu.h"
#include "simulator_support.h"

namespace hdas::sim {
namespace {

using testing_support::assembled;
using testing_support::run_with;

// One run of the simulator. Both pointers are borrowed, so the text must outlive the call that
// uses it. The tables count on registers and memory that a case does not set reading as 0, except
// $30, which reads as 1; with SX, SY and SZ at 31, 30 and 0, $SX is then a handy zero and $SY a
// handy one.
struct Case {
  const char* source;  // lines separated by '|'; "L:" at the start of a line is a label
  // Start values and expectations share this string. A list such as $4=0x34,0x12 covers $4 and $5
  // in turn, and words lie low byte first, so this pair is 1234h.
  const char* options;
};

// Turns the compact form into assembler source. For "JR T| LD $9,1|T: NOP" the first two parts are
// indented as instructions, "T: NOP" stays in the first column as a label, and a final RTN is
// added.
std::string lines(const char* source) {
  std::string out;
  std::string line;
  for (const char* p = source;; ++p) {
    // The closing NUL ends a line just as '|' does, so the last part is written out before the
    // loop stops.
    if (*p == '|' || *p == '\0') {
      // The colon is looked for in the whole part, so an instruction with a colon in an operand
      // needs a blank in front to avoid being taken for a label.
      const bool labelled = line.find(':') != std::string::npos && line[0] != ' ';
      out += (labelled ? "" : "        ") + line + "\n";
      line.clear();
      if (*p == '\0') break;
    } else {
      line += *p;
    }
  }
  // This RTN takes the run's own return address from the stack, so a routine has to leave the
  // system stack balanced to end properly.
  return out + "        RTN\n";
}

// Assembles and runs each case of a table. The checks are EXPECT and not ASSERT, so a failing case
// does not hide those after it.
void expect_cases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    const testing_support::Ran ran = run_with(assembled(lines(c->source)), c->options);
    // The way the run ended is checked apart from the expectations: a run that stopped early could
    // still meet one such as $9=0. The source goes into the message because the reported line is
    // the same for every case.
    EXPECT_EQ(ran.outcome.end.end, End::Returned) << c->source;
    std::string unmet;
    for (const std::string& u : ran.outcome.unmet) unmet += u + "\n";
    EXPECT_TRUE(ran.outcome.unmet.empty()) << c->source << "\n" << c->options << "\n" << unmet;
  }
}

// Takes the array itself, since std::begin and std::end cannot find the length from a pointer.
#define EXPECT_CASES(table) expect_cases(std::begin(table), std::end(table))

// Calls the decimal functions directly, without assembling anything. The hexadecimal digits are
// read as decimal ones: 58 + 47 = 105 leaves 05 with a carry. In a subtraction the carry means a
// borrow, so 00 - 01 gives 99 with carry while 20 - 01 gives 19 without.
TEST(SimulatorBcd, DecimalAdjustSteps) {
  EXPECT_EQ(bcd_add(0x58, 0x47).value, 0x05);
  EXPECT_TRUE(bcd_add(0x58, 0x47).carry);
  EXPECT_EQ(bcd_sub(0x20, 0x01).value, 0x19);
  EXPECT_FALSE(bcd_sub(0x20, 0x01).carry);
  EXPECT_EQ(bcd_sub(0x00, 0x01).value, 0x99);
  EXPECT_TRUE(bcd_sub(0x00, 0x01).carry);
  EXPECT_EQ(bcd_add(0x99, 0x01).value, 0x00);
  EXPECT_TRUE(bcd_add(0x99, 0x01).carry);
}

// Z tells that the result is zero, LZ and UZ that its lower or upper digit is, and a leading N the
// opposite. For SB, 10h - 1 = 0Fh gives NZ, NLZ and UZ, with no borrow.
TEST(SimulatorSemantics, ByteArithmeticAndLogic) {
  // The logical operations set C by their kind, not by their operands: OR and NA set it, AN and XR
  // clear it. In the rows with a JR tail that expect $9=0, the value shows that the LD after the
  // jump was skipped.
  const Case cases[] = {
      {"AD $1,$2", "--reg $1=0x7F --reg $2=0x81 --expect-reg $1=0 --expect-flags Z,C,LZ,UZ"},
      {"SB $1,$2", "--reg $1=0x10 --reg $2=1 --expect-reg $1=0x0F --expect-flags NZ,NC,NLZ,UZ"},
      // The check forms set the flags and write nothing.
      {"SBC $1,$2", "--reg $1=1 --reg $2=2 --expect-reg $1=1 --expect-flags NZ,C,NLZ,NUZ"},
      {"ADC $1,$SY", "--reg $1=0xFF --expect-reg $1=0xFF --expect-flags Z,C"},
      {"OR $1,$2", "--expect-reg $1=0 --expect-flags Z,C"},
      {"NA $1,$2", "--reg $1=0xFF --reg $2=0xFF --expect-reg $1=0 --expect-flags Z,C"},
      {"AN $1,&H0F", "--reg $1=0xF5 --expect-reg $1=5 --expect-flags NZ,NC,NLZ,UZ"},
      {"XRC $1,$1", "--reg $1=0x5A --expect-reg $1=0x5A --expect-flags Z,NC"},
      {"ANC $1,&H80", "--reg $1=0x7F --expect-flags Z,NC"},
      {"NAC $1,$2", "--reg $1=0x0F --reg $2=0xFF --expect-reg $1=0x0F --expect-flags NZ,C,LZ,NUZ"},
      {"ORC $1,&H10", "--reg $1=1 --expect-reg $1=1 --expect-flags NZ,C,NLZ,NUZ"},
      {"XR $1,&HFF", "--reg $1=0x0F --expect-reg $1=0xF0 --expect-flags NC,LZ,NUZ"},
      {"ADB $1,$2", "--reg $1=0x58 --reg $2=0x47 --expect-reg $1=0x05 --expect-flags C"},
      {"SBB $1,&H01", "--reg $1=0 --expect-reg $1=0x99 --expect-flags C,NZ"},
      {"SBB $1,$2", "--reg $1=0x20 --reg $2=1 --expect-reg $1=0x19 --expect-flags NC"},
      // The short forms follow the live SX, SY, SZ: LD $1,$31 is LD $1,$SX.
      {"LD $1,$31", "--reg SX=5 --reg $5=0x42 --expect-reg $1=0x42"},
      {"LD $1,$SZ", "--reg $0=7 --expect-reg $1=7"},
      {"LD $1,&H99", "--expect-reg $1=0x99"},
      {"ST &H12,$3", "--expect-reg $3=0x12"},
      {"LDW $4,&H1234", "--expect-reg $4=0x34,0x12"},
      // The optional JR tail: taken whatever the flags.
      {"AD $1,$2,JR T| LD $9,1|T: NOP",
       "--reg $1=1 --reg $2=2 --expect-reg $1=3 --expect-reg $9=0"},
      {"SB $1,&H01,JR T| LD $9,1|T: NOP", "--reg $1=1 --expect-reg $1=0,0 --expect-flags Z"},
      {"LD $1,$2,JR T| LD $9,1|T: NOP", "--reg $2=6 --expect-reg $1=6 --expect-reg $9=0"},
  };
  EXPECT_CASES(cases);
}

// Z looks at the whole word, while LZ and UZ describe the byte handled last, here the high one. In
// the first row $30 and $31 form the word 0001h, so 00FFh + 0001h = 0100h: stored as 0,1, with NLZ
// and UZ taken from 01h.
TEST(SimulatorSemantics, WordOperations) {
  // Carries have to pass from the low byte to the high one. In decimal, 5050 + 5050 = 10100: the
  // low bytes give 00 and carry 1, the high bytes 50 + 50 + 1 give 01 and the final carry. LDW
  // $4,$SX reads $31 and then $0, because register numbers wrap.
  const Case cases[] = {
      // LZ and UZ of the high byte (0x01).
      {"ADW $6,$30", "--reg $6=0xFF,0 --expect-reg $6=0,1 --expect-flags NZ,NC,NLZ,UZ"},
      {"ADCW $6,$8",
       "--reg $6=0xFF,0xFF --reg $8=1,0 --expect-reg $6=0xFF,0xFF --expect-flags Z,C"},
      {"SBW $6,$8", "--reg $8=1,0 --expect-reg $6=0xFF,0xFF --expect-flags NZ,C"},
      {"SBCW $6,$SY", "--reg $6=1,0 --expect-reg $6=1,0 --expect-flags Z,NC"},
      {"ADBW $6,$8", "--reg $6=0x99,0x01 --reg $8=1,0 --expect-reg $6=0,2 --expect-flags NZ,NC"},
      {"SBBW $6,$8", "--reg $6=0,0 --reg $8=1,0 --expect-reg $6=0x99,0x99 --expect-flags C"},
      {"ADBW $6,$8",
       "--reg $6=0x50,0x50 --reg $8=0x50,0x50 --expect-reg $6=0,1 --expect-flags NZ,C"},
      // Both bytes 0 with a carry out: Z (the reading of WordZeroCountsCarries).
      {"ADBW $6,$8", "--reg $6=0,0x50 --reg $8=0,0x50 --expect-reg $6=0,0 --expect-flags Z,C"},
      {"ANW $6,$8",
       "--reg $6=0x0F,0x0F --reg $8=0xFF,0 --expect-reg $6=0x0F,0 --expect-flags NZ,NC,LZ,UZ"},
      {"ORW $6,$8", "--reg $8=0,0x10 --expect-reg $6=0,0x10 --expect-flags NZ,C,LZ,NUZ"},
      {"XRW $6,$6", "--reg $6=1,2 --expect-reg $6=0,0 --expect-flags Z,NC"},
      {"NAW $6,$8", "--reg $6=0xFF,0xFF --reg $8=0xFF,0xFF --expect-reg $6=0,0 --expect-flags Z,C"},
      {"NACW $6,$8", "--expect-reg $6=0,0 --expect-flags NZ,C"},
      {"ANCW $6,$8", "--reg $6=1 --reg $8=1 --expect-flags NZ,NC"},
      {"ORCW $6,$8", "--expect-flags Z,C"},
      {"XRCW $6,$8", "--reg $6=0,1 --expect-reg $6=0,1 --expect-flags NZ,NC,NLZ,UZ"},
      // Low byte first: the second copy reads the register the first wrote.
      {"LDW $5,$4", "--reg $4=1,2,3 --expect-reg $4=1,1,1"},
      {"LDW $4,$SX", "--reg $4=5,6 --reg $31=7 --reg $0=8 --expect-reg $4=7,8"},
      {"ADW $2,$4,JR T| LD $9,1|T: NOP", "--reg $4=1 --expect-reg $2=1,0 --expect-reg $9=0"},
  };
  EXPECT_CASES(cases);
}

// The last operand is the number of bytes, held from the lowest register up. The first row is the
// decimal sum 009999 + 000001 = 010000, stored as 0,0,1. The second, 0100 - 0001 = 0099, ends with
// NZ but LZ and UZ: Z covers all the bytes, the digit flags only the last one.
TEST(SimulatorSemantics, MultiByteOperations) {
  // An immediate operand acts on the lowest byte and only its carry or borrow goes further: 0098 +
  // 5 = 0103 is stored as 03,1. LDM $5,$4,3 copies upwards one register at a time, so the 7 in $4
  // is read back and spreads through $5, $6 and $7.
  const Case cases[] = {
      {"ADBM $10,$20,3",
       "--reg $10=0x99,0x99,0 --reg $20=1,0,0 --expect-reg $10=0,0,1 --expect-flags NC,NZ,NLZ,UZ"},
      {"SBBM $10,$20,2",
       "--reg $10=0,1 --reg $20=1,0 --expect-reg $10=0x99,0 --expect-flags NC,NZ,LZ,UZ"},
      {"SBBM $10,$20,2", "--reg $10=0,0 --reg $20=1,0 --expect-reg $10=0x99,0x99 --expect-flags C"},
      {"ADBCM $10,$20,2",
       "--reg $10=0x99,0x99 --reg $20=1 --expect-reg $10=0x99,0x99 --expect-flags Z,C"},
      {"SBBCM $10,$20,2", "--reg $10=5 --reg $20=5 --expect-reg $10=5 --expect-flags Z,NC"},
      {"ADBM $10,5,2", "--reg $10=0x98,0 --expect-reg $10=0x03,1 --expect-flags NC,NZ"},
      {"SBBM $10,&H10,2", "--reg $10=5,1 --expect-reg $10=0x95,0 --expect-flags NC"},
      {"LDM $5,$4,3", "--reg $4=7,1,2,3 --expect-reg $4=7,7,7,7"},
      {"LDM $10,$20,2", "--reg $20=1,2 --expect-reg $10=1,2"},
      {"ORM $10,$20,2", "--reg $20=0,0x10 --expect-reg $10=0,0x10 --expect-flags C,NZ,LZ,NUZ"},
      {"XRM $10,$10,2", "--reg $10=1,2 --expect-reg $10=0,0 --expect-flags Z,NC"},
      {"ANM $10,$20,2", "--reg $10=0xFF,0xFF --reg $20=0x0F,0xF0 --expect-reg $10=0x0F,0xF0"},
      {"NAM $10,$20,2", "--expect-reg $10=0xFF,0xFF --expect-flags C,NZ"},
      {"ANCM $10,$20,2", "--reg $10=1 --reg $20=1 --expect-flags NZ,NC"},
      {"NACM $10,$20,2", "--expect-flags NZ,C"},
      {"ORCM $10,$20,2", "--expect-flags Z,C"},
      {"XRCM $10,$10,3", "--reg $10=1,2,3 --expect-reg $10=1,2,3 --expect-flags Z,NC"},
      // Register numbers wrap: $31 and then $0.
      {"LDM $31,$20,2", "--reg $20=4,5 --expect-reg $31=4 --expect-reg $0=5"},
      {"ADBM $10,$20,2,JR T| LD $9,1|T: NOP", "--reg $20=1 --expect-reg $10=1 --expect-reg $9=0"},
  };
  EXPECT_CASES(cases);
}

// The destination is in memory, so the result is checked there. In the first row the address is
// 6000h + 4, and F0h + 20h = 110h leaves 10h with a carry. The check forms, with C after the
// operation's name, must leave the memory as it was.
TEST(SimulatorSemantics, MemoryArithmetic) {
  // The displacements $SX and $SY stand for 0 and 1 here. Words in memory also lie low byte first:
  // 00FFh + 0001h turns FF,00 at 6000h into 00,01.
  const Case cases[] = {
      {"AD (IX+$2),$1",
       "--reg IX=0x6000 --reg $2=4 --mem 0x6004=0xF0 --reg $1=0x20 --expect-mem 0x6004=0x10 "
       "--expect-flags C,NZ,LZ,NUZ --expect-reg IX=0x6000"},
      {"SBC (IZ-&H02),$1",
       "--reg IZ=0x6002 --mem 0x6000=5 --reg $1=5 --expect-mem 0x6000=5 --expect-flags Z"},
      {"SB (IX-$SX),$1",
       "--reg IX=0x6000 --mem 0x6000=0 --reg $1=1 --expect-mem 0x6000=0xFF --expect-flags C"},
      {"ADC (IZ+$SY),$1",
       "--reg IZ=0x6000 --mem 0x6001=0xFF --reg $1=1 --expect-mem 0x6001=0xFF --expect-flags Z,C"},
      {"ADW (IX+$SX),$4",
       "--reg IX=0x6000 --mem 0x6000=0xFF,0 --reg $4=1,0 --expect-mem 0x6000=0,1 --expect-flags "
       "NZ,NC"},
      {"SBW (IZ+$2),$4",
       "--reg $2=1 --reg IZ=0x6000 --mem 0x6001=0,0 --reg $4=1,0 --expect-mem 0x6001=0xFF,0xFF "
       "--expect-flags C"},
      {"ADCW (IX+$SX),$4",
       "--reg IX=0x6000 --mem 0x6000=0xFF,0xFF --reg $4=1,0 --expect-mem 0x6000=0xFF,0xFF "
       "--expect-flags Z,C"},
      {"SBCW (IZ-$2),$4",
       "--reg IZ=0x6002 --reg $2=2 --mem 0x6000=5,1 --reg $4=5,1 --expect-flags Z,NC"},
  };
  EXPECT_CASES(cases);
}

// Covers addresses from a register pair and from an index with a displacement. LDW $2,($2)
// overwrites its own pointer, so the address 6000h has to be complete before the first loaded byte
// reaches $2.
TEST(SimulatorSemantics, LoadsAndStores) {
  const Case cases[] = {
      {"ST $1,($2)", "--reg $1=0xAB --reg $2=0x10,0x60 --expect-mem 0x6010=0xAB"},
      {"LD $4,($SZ)", "--reg $0=0x10,0x60 --mem 0x6010=0x77 --expect-reg $4=0x77"},
      {"STW $4,($2)", "--reg $4=1,2 --reg $2=0,0x60 --expect-mem 0x6000=1,2"},
      {"LDW $2,($2)", "--reg $2=0,0x60 --mem 0x6000=5,6 --expect-reg $2=5,6"},
      {"ST &H55,($SX)", "--reg SX=2 --reg $2=0,0x60 --expect-mem 0x6000=0x55"},
      {"STW &H1234,($SZ)", "--reg $0=0,0x61 --expect-mem 0x6100=0x34,0x12"},
      {"ST $1,($SY),JR T| LD $9,1|T: NOP",
       "--reg $1=3 --reg $30=0,0x60 --expect-mem 0x6000=3 --expect-reg $9=0"},
      // Through an index: the plain forms keep it, the I forms leave it after the last byte,
      // the D forms work down from E and leave it on the lowest byte.
      {"ST $1,(IZ+&H10)",
       "--reg IZ=0x6000 --reg $1=9 --expect-mem 0x6010=9 --expect-reg IZ=0x6000"},
      {"STI $1,(IX+$2)",
       "--reg IX=0x6000 --reg $2=1 --reg $1=9 --expect-mem 0x6001=9 --expect-reg IX=0x6002"},
      {"STD $1,(IX-$2)",
       "--reg IX=0x6005 --reg $2=2 --reg $1=9 --expect-mem 0x6003=9 --expect-reg IX=0x6003"},
      {"LD $5,(IX+$5)", "--reg IX=0x6000 --reg $5=2 --mem 0x6002=0x44 --expect-reg $5=0x44"},
      {"LDI $0,(IX+$31)",
       "--reg IX=0x6000 --mem 0x6000=0x21 --expect-reg $0=0x21 --expect-reg IX=0x6001"},
      {"LDD $1,(IZ+&H02)",
       "--reg IZ=0x6000 --mem 0x6002=0x31 --expect-reg $1=0x31 --expect-reg IZ=0x6002"},
      {"STW $4,(IX+$SX)",
       "--reg IX=0x6000 --reg $4=1,2 --expect-mem 0x6000=1,2 --expect-reg IX=0x6000"},
      {"STIW $4,(IZ+$SX)",
       "--reg IZ=0x6000 --reg $4=1,2 --expect-mem 0x6000=1,2 --expect-reg IZ=0x6002"},
      {"STDW $5,(IX+$SX)",
       "--reg IX=0x6001 --reg $4=1,2 --expect-mem 0x6000=1,2 --expect-reg IX=0x6000"},
      {"LDW $4,(IZ-$2)",
       "--reg $2=1 --reg IZ=0x6001 --mem 0x6000=3,4 --expect-reg $4=3,4 --expect-reg IZ=0x6001"},
      {"LDIW $4,(IX-$SY)",
       "--reg IX=0x6001 --mem 0x6000=3,4 --expect-reg $4=3,4 --expect-reg IX=0x6002"},
      {"LDDW $5,(IZ+$SX)",
       "--reg IZ=0x6001 --mem 0x6000=3,4 --expect-reg $4=3,4 --expect-reg IZ=0x6000"},
      {"STM $10,(IX+$SY),2",
       "--reg IX=0x6000 --reg $10=1,2 --expect-mem 0x6001=1,2 --expect-reg IX=0x6000"},
      {"STIM $10,(IX+$31),4",
       "--reg IX=0x6000 --reg $10=1,2,3,4 --expect-mem 0x6000=1,2,3,4 --expect-reg IX=0x6004"},
      {"STDM $13,(IX-$31),4",
       "--reg IX=0x6003 --reg $10=1,2,3,4 --expect-mem 0x6000=1,2,3,4 --expect-reg IX=0x6000"},
      {"LDM $10,(IZ+$2),2", "--reg IZ=0x6000 --reg $2=1 --mem 0x6001=5,6 --expect-reg $10=5,6"},
      {"LDIM $10,(IZ+$SX),3",
       "--reg IZ=0x6000 --mem 0x6000=1,2,3 --expect-reg $10=1,2,3 --expect-reg IZ=0x6003"},
      {"LDDM $12,(IX+$SX),3",
       "--reg IX=0x6002 --mem 0x6000=1,2,3 --expect-reg $10=1,2,3 --expect-reg IX=0x6000"},
      // A displacement wraps the address at 16 bits.
      {"ST $1,(IX-&H01)", "--reg IX=0 --reg $1=7 --expect-mem 0xFFFF=7"},
  };
  EXPECT_CASES(cases);
}

// Both stacks grow downwards. A push of several bytes names the highest register and a pop the
// lowest, so PHSM $7,3 stores $7, $6, $5 and PPSM $0,3 brings them back in rising order.
TEST(SimulatorSemantics, Stacks) {
  // With SS=6F00h the return address fills 6EFFh and 6EFEh. PHSW $5 then puts $5 at 6EFDh and $4
  // at 6EFCh, and SS is 6F00h again only after the final RTN.
  const Case cases[] = {
      // The run's own return address takes SS-1 and SS-2 first.
      {"PHSW $5|PPSW $8",
       "--reg SS=0x6F00 --reg $4=0x44,0x55 --expect-mem 0x6EFC=0x44,0x55 --expect-reg $8=0x44,0x55 "
       "--expect-reg SS=0x6F00"},
      {"PHS $1|PPS $2", "--reg $1=9 --expect-reg $2=9"},
      {"PHU $1|PPU $2",
       "--reg US=0x6800 --reg $1=9 --expect-reg $2=9 --expect-mem 0x67FF=9 --expect-reg US=0x6800"},
      {"PHUW $5|PPUW $8",
       "--reg US=0x6800 --reg $4=1,2 --expect-mem 0x67FE=1,2 --expect-reg $8=1,2"},
      {"PHSM $7,3|PPSM $0,3", "--reg $5=1,2,3 --expect-reg $0=1,2,3"},
      {"PHUM $7,8|PPUM $20,8",
       "--reg $0=1,2,3,4,5,6,7,8 --expect-reg $20=1,2,3,4,5,6,7,8 --expect-reg US=0x6F00"},
  };
  EXPECT_CASES(cases);
}

// The rotates take the carry in, so an SB in front sets it: SB $1,$1 clears it, and SB $1,$SY, 0 -
// 1, sets it. ROD of 02h with the carry set gives 81h, and the 0 shifted out becomes the new
// carry.
TEST(SimulatorSemantics, ShiftsAndRotates) {
  // BI shifts by a bit, DI by a digit and BY by a byte, with zeros coming in. The downward forms
  // finish on the low byte, so LZ and UZ describe that one: RODW turns 0102h into 0081h and gives
  // NLZ and NUZ from 81h. CMP negates and clears C only for zero; INV sets C even when its result
  // is zero.
  const Case cases[] = {
      {"SB $1,$1|ROU $4", "--reg $4=0x80 --expect-reg $4=0 --expect-flags C,Z"},
      {"SB $1,$SY|ROD $4", "--reg $4=2 --expect-reg $4=0x81 --expect-flags NC"},
      {"BID $4", "--reg $4=3 --expect-reg $4=1 --expect-flags C"},
      {"BIU $4", "--reg $4=0x81 --expect-reg $4=2 --expect-flags C"},
      {"DID $4", "--reg $4=0x5A --expect-reg $4=5 --expect-flags NC,UZ,NLZ"},
      {"DIU $4", "--reg $4=0x5A --expect-reg $4=0xA0 --expect-flags LZ,NUZ"},
      {"BYD $4", "--reg $4=0x5A --expect-reg $4=0 --expect-flags Z,LZ,UZ,NC"},
      {"BYU $4", "--reg $4=1 --expect-reg $4=0 --expect-flags Z"},
      {"CMP $3", "--reg $3=1 --expect-reg $3=0xFF --expect-flags C,NZ"},
      {"CMP $3", "--reg $3=0 --expect-reg $3=0 --expect-flags NC,Z"},
      {"INV $3", "--reg $3=0x0F --expect-reg $3=0xF0 --expect-flags C,LZ"},
      // Word forms: the downward ones name the high byte.
      {"SB $1,$1|RODW $5", "--reg $4=2,1 --expect-reg $4=0x81,0 --expect-flags NC,NZ,NLZ,NUZ"},
      {"SB $1,$SY|ROUW $4", "--reg $4=0,0x80 --expect-reg $4=1,0 --expect-flags C"},
      {"BIDW $5", "--reg $4=1,1 --expect-reg $4=0x80,0 --expect-flags C"},
      {"BIUW $4", "--reg $4=0x80,0 --expect-reg $4=0,1 --expect-flags NC,NLZ,UZ"},
      {"DIDW $5", "--reg $4=0x34,0x12 --expect-reg $4=0x23,0x01"},
      {"DIUW $4", "--reg $4=0x34,0x12 --expect-reg $4=0x40,0x23"},
      {"BYDW $5", "--reg $4=0x11,0x22 --expect-reg $4=0x22,0 --expect-flags NZ,NC"},
      {"BYUW $4", "--reg $4=0x11,0x22 --expect-reg $4=0,0x11"},
      {"CMPW $4", "--reg $4=1,0 --expect-reg $4=0xFF,0xFF --expect-flags C"},
      {"INVW $4", "--reg $4=0xFF,0 --expect-reg $4=0,0xFF --expect-flags C,NZ,NLZ,NUZ"},
      {"DIDM $7,3",
       "--reg $5=0x21,0x43,0x65 --expect-reg $5=0x32,0x54,0x06 --expect-flags NC,NZ,NLZ,NUZ"},
      {"DIUM $5,3", "--reg $5=0x21,0x43,0x65 --expect-reg $5=0x10,0x32,0x54"},
      {"BYDM $6,3", "--reg $4=0x11,0x22,0x33 --expect-reg $4=0x22,0x33,0"},
      {"BYUM $4,3", "--reg $4=0x11,0x22,0x33 --expect-reg $4=0,0x11,0x22 --expect-flags NZ"},
      {"CMPM $4,2", "--reg $4=1,0 --expect-reg $4=0xFF,0xFF --expect-flags C"},
      {"CMPM $4,2", "--reg $4=0,1 --expect-reg $4=0,0xFF --expect-flags C"},
      {"CMPM $4,2", "--expect-reg $4=0,0 --expect-flags NC,Z"},
      {"INVM $4,2", "--reg $4=0xFF,0xFF --expect-reg $4=0,0 --expect-flags C,Z"},
      {"ROU $4,JR T| LD $9,1|T: NOP", "--reg $4=1 --expect-reg $4=2 --expect-reg $9=0"},
  };
  EXPECT_CASES(cases);
}

TEST(SimulatorSemantics, BlockTransfersAndSearches) {
  // A search stops with Z on the byte found, or with NZ on IY. The S copies also copy the matching
  // byte and then stop: BUPS &H00 moves 4,5,0, and the 0 expected at 6103h shows that the 6 was
  // not copied.
  const Case cases[] = {
      {"BUP",
       "--reg IX=0x6000 --reg IY=0x6002 --reg IZ=0x6100 --mem 0x6000=1,2,3 --expect-mem "
       "0x6100=1,2,3 "
       "--expect-reg IX=0x6002 --expect-reg IZ=0x6102"},
      {"BDN",
       "--reg IX=0x6002 --reg IY=0x6000 --reg IZ=0x6102 --mem 0x6000=1,2,3 --expect-mem "
       "0x6100=1,2,3 "
       "--expect-reg IX=0x6000 --expect-reg IZ=0x6100"},
      {"SUP &H0D",
       "--reg IX=0x6000 --reg IY=0x6010 --mem 0x6005=0x0D --expect-reg IX=0x6005 --expect-flags Z"},
      {"SUP &H0D", "--reg IX=0x6000 --reg IY=0x6010 --expect-reg IX=0x6010 --expect-flags NZ,C"},
      {"SDN $1",
       "--reg IX=0x6005 --reg IY=0x6000 --reg $1=7 --mem 0x6001=7 --expect-reg IX=0x6001 "
       "--expect-flags Z"},
      {"BUPS &H00",
       "--reg IX=0x6000 --reg IY=0x6009 --reg IZ=0x6100 --mem 0x6000=4,5,0,6 --expect-mem "
       "0x6100=4,5,0,0 "
       "--expect-reg IX=0x6002 --expect-reg IZ=0x6102 --expect-flags Z"},
      {"BDNS &H05",
       "--reg IX=0x6003 --reg IY=0x6000 --reg IZ=0x6103 --mem 0x6000=4,5,0,6 --expect-mem "
       "0x6101=5,0,6 "
       "--expect-reg IX=0x6001 --expect-flags Z"},
  };
  EXPECT_CASES(cases);
}

// Flags set by the instruction before: after SB $1,$1 Z, NC, LZ, UZ hold; after adding
// 12h to FFh (11h, carry) NZ, C, NLZ, NUZ.
constexpr const char* FlagsA = "SB $1,$1";
constexpr const char* FlagsB = "LD $1,&HFF|AD $1,&H12";

// Runs each condition after both flag settings, through JR, JP, CAL and RTN, so that both the
// taken and the untaken path of each form are seen.
TEST(SimulatorSemantics, EveryConditionTakenAndNot) {
  const struct {
    const char* name;
    // One value is enough, because FlagsB gives the opposite of FlagsA for all four flags: a
    // condition met after one is not met after the other.
    bool taken_after_a;
  } conditions[] = {{"Z", true},   {"NC", true}, {"LZ", true},   {"UZ", true},
                    {"NZ", false}, {"C", false}, {"LNZ", false}, {"NLZ", false}};
  for (const auto& c : conditions) {
    for (const bool a : {true, false}) {
      // Equal values mean taken. For C, taken_after_a is false, so the jump is expected when a is
      // false, that is after FlagsB.
      const bool taken = c.taken_after_a == a;
      const std::string before = a ? FlagsA : FlagsB;
      const std::string cond = c.name;
      // $9 starts at 0 and the instruction that a taken jump skips sets it to 1. The CAL form
      // reaches the same values by another way: it sets 1 first and the routine S puts back 0.
      const std::string expect = taken ? "--expect-reg $9=0" : "--expect-reg $9=1";
      // In the CAL form an LD stands between the flags and the condition, so this row also needs
      // LD to leave the flags alone. Its JR E keeps an untaken call from running into S.
      const std::string sources[] = {
          before + "|JR " + cond + ",T| LD $9,1|T: NOP",
          before + "|JP " + cond + ",T| LD $9,1|T: NOP",
          // A taken call runs S, which sets $9 to 0.
          before + "|LD $9,1|CAL " + cond + ",S|JR E|S: LD $9,0|RTN|E: NOP",
          // A taken RTN returns at once.
          before + "|RTN " + cond + "| LD $9,1",
      };
      for (const std::string& source : sources) {
        // The array only borrows the two strings, which live until the run is over.
        const Case one[] = {{source.c_str(), expect.c_str()}};
        EXPECT_CASES(one);
      }
    }
  }
}

// In the first row CAL S fills 7000h to 7002h, so 7002h is pushed and RTN goes on at 7003h. The
// bytes 02,70 lie at 6EFCh, below the run's own return address.
TEST(SimulatorSemantics, JumpsCallsAndReturns) {
  // The JP rows give the address of T as the number 7005h, so a change in the length of the code
  // before T needs a new number there. The RTNI row pushes T itself, because nothing is added to
  // it, and also expects bit 4 of IB to be cleared: 12h becomes 02h.
  const Case cases[] = {
      // CAL pushes its last byte's address, high byte first; RTN adds 1 to it.
      {"CAL S|JR E|S: LD $9,1|RTN|E: NOP",
       "--reg SS=0x6F00 --expect-mem 0x6EFC=0x02,0x70 --expect-reg $9=1 --expect-reg SS=0x6F00"},
      {"JP $4| LD $9,1|T: NOP", "--reg $4=0x05,0x70 --expect-reg $9=0"},
      {"JP ($4)| LD $9,1|T: NOP", "--reg $4=0,0x60 --mem 0x6000=0x05,0x70 --expect-reg $9=0"},
      {"JR T| LD $9,1|T: NOP", "--expect-reg $9=0"},
      // RTNI returns to the address popped, without the 1 of RTN.
      {"LDW $4,T|PHSW $5|RTNI| LD $9,1|T: NOP",
       "--reg IB=0x12 --expect-reg $9=0 --expect-reg IB=0x02"},
      // A JR backwards and a loop counted down.
      {"LD $1,5|L: SB $1,$SY|JR NZ,L", "--expect-reg $1=0 --expect-flags Z"},
  };
  EXPECT_CASES(cases);
}

// Several registers take only part of the value written. PSR keeps the low five bits, so 25h
// becomes 5; PST IB replaces the upper three bits only, so FFh over 05h gives E5h.
TEST(SimulatorSemantics, SpecialRegistersAndFlags) {
  // GRE SS reads 6EFEh and not 6F00h, because the run's return address is already on the stack. In
  // the flag byte bit 6 is the carry, so NZ, C, NLZ and NUZ with SW make F8h. PFL changes the
  // upper four bits only: 40h has bit 3 clear, and SW is still expected.
  const Case cases[] = {
      {"PSR SX,$1|GSR SX,$2", "--reg $1=0x25 --expect-reg SX=5 --expect-reg $2=5"},
      {"PSR SZ,7|GSR SY,$2", "--expect-reg SZ=7 --expect-reg $2=30"},
      {"PST PE,$1|GST PE,$2", "--reg $1=0x81 --expect-reg PE=0x81 --expect-reg $2=0x81"},
      {"PST PD,&H0F|PST UA,&H05|PST IA,&H33",
       "--expect-reg PD=0x0F --expect-reg UA=5 --expect-reg IA=0x33"},
      // IB keeps its pending requests; IE drops those of the sources it disables.
      {"PST IB,&HFF", "--reg IB=0x05 --expect-reg IB=0xE5"},
      {"PST IE,$1", "--reg IB=0x1F --reg $1=0x18 --expect-reg IE=0x18 --expect-reg IB=0x03"},
      {"GST TM,$1|GST IE,$2|GST IB,$3|GST UA,$4|GST PD,$5|GST IA,$6",
       "--reg TM=9 --reg IE=8 --reg IB=7 --reg UA=6 --reg PD=5 --reg IA=4 --expect-reg "
       "$1=9,8,7,6,5,4"},
      {"PRE IX,$2|GRE IX,$4",
       "--reg $2=0x34,0x12 --expect-reg IX=0x1234 --expect-reg $4=0x34,0x12"},
      {"PRE IY,&H1234|PRE IZ,&H5678|PRE US,&H6000|GRE IY,$4|GRE US,$6",
       "--expect-reg IZ=0x5678 --expect-reg $4=0x34,0x12,0,0x60"},
      {"GRE SS,$4", "--reg SS=0x6F00 --expect-reg $4=0xFE,0x6E"},
      // The flag byte: bits 7, 5, 4 are 1 for a result that is not zero; SW is bit 3.
      {"SB $1,$1|GFL $2", "--expect-reg $2=0x08"},
      {"LD $1,&HFF|AD $1,&H12|GFLW $2", "--expect-reg $2=0xF8,0xF8"},
      {"PFL &H40", "--expect-flags Z,C,LZ,UZ,SW"},
      {"PFL $1", "--reg $1=0xB0 --expect-flags NZ,NC,NLZ,NUZ,SW"},
      {"CLT|CANI|NOP|FST|SLW",
       "--reg TM=0x45 --reg IB=0x12 --expect-reg TM=0 --expect-reg IB=0x02"},
      // Output to the display and its control port goes nowhere.
      {"STL $1|STLW $2|STLM $4,3|STL &H41|PPO $1|PPO &H01", "--reg $1=5 --expect-reg $1=5"},
  };
  EXPECT_CASES(cases);
}

// These runs must end with CannotRun, the stated reason and status 2, so expect_cases, which
// demands a normal return, cannot serve here.
TEST(SimulatorSemantics, WhatCannotRunStopsTheRun) {
  const struct {
    const char* source;
    Refusal refusal;
    // The address of the instruction that could not run: 7001h for OFF, after a NOP of one byte.
    // For NotLoaded it is the address jumped to, not that of the CAL or TRP that led there.
    std::uint16_t at;
  } cases[] = {
      {"LDL $1", Refusal::DisplayRead, 0x7000},
      {"LDLW $1", Refusal::DisplayRead, 0x7000},
      {"LDLM $1,2", Refusal::DisplayRead, 0x7000},
      {"GPO $1", Refusal::PortRead, 0x7000},
      {"GPOW $1", Refusal::PortRead, 0x7000},
      {"GRE KY,$1", Refusal::KeyboardRead, 0x7000},
      {"NOP|OFF", Refusal::PowerOff, 0x7001},
      {"LDC $1,$2", Refusal::NoKnownEffect, 0x7000},
      {"LDCW $1,$2", Refusal::NoKnownEffect, 0x7000},
      {"LDCM $1,$2,2", Refusal::NoKnownEffect, 0x7000},
      {"PPOW $1", Refusal::NoKnownEffect, 0x7000},
      {"PPOM $1,2", Refusal::NoKnownEffect, 0x7000},
      {"PSRW SX,$1", Refusal::NoKnownEffect, 0x7000},
      {"GSRW SX,$1", Refusal::NoKnownEffect, 0x7000},
      {"PSRM SX,$1,2", Refusal::NoKnownEffect, 0x7000},
      {"DB &H19,0", Refusal::NoInstruction, 0x7000},
      // Into memory that holds nothing: a call into the ROM, the trap vector.
      {"CAL &H0C00", Refusal::NotLoaded, 0x0C00},
      {"TRP", Refusal::NotLoaded, 0x0022},
  };
  for (const auto& c : cases) {
    // No options are needed, as only the stop itself is checked; the RTN that lines() adds is not
    // reached.
    const testing_support::Ran ran = run_with(assembled(lines(c.source)), "");
    EXPECT_EQ(ran.outcome.end.end, End::CannotRun) << c.source;
    EXPECT_EQ(ran.outcome.end.refusal, c.refusal) << c.source;
    EXPECT_EQ(ran.outcome.end.at, c.at) << c.source;
    EXPECT_EQ(ran.outcome.status, 2) << c.source;
  }
}

}  // namespace
}  // namespace hdas::sim
