// The simulator as a whole: every row of the instruction table run, the decode cache
// against code that rewrites itself, the stops of a run, routines assembled from source
// and checked against results computed here, and the command line of hd61700-run.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "hd61700/forms.h"
#include "hd61700/templates.h"
#include "simulator/decode.h"
#include "simulator/run.h"
#include "simulator/semantics.h"
#include "simulator_support.h"

namespace hdas::sim {
namespace {

using testing_support::run_with;

// The routine of `source` at 7000h, with the RTN that ends it.
dis::Program assembled(const std::string& source) {
  // The newline closes the last line of the source, so a routine is written without one at its
  // end, and the RTN stands on a line of its own. A run that starts at 7000h therefore ends by
  // returning unless an option stops it first.
  return testing_support::assembled(source + "\n        RTN");
}

// Wraps raw bytes without the assembler, for encodings no source line gives. Nothing is appended,
// so the bytes must end in F7 (RTN) or the run needs a limit such as --max-steps.
dis::Program image(std::uint16_t origin, std::vector<std::uint8_t> bytes) {
  dis::Program p;
  p.origin = origin;
  p.bytes = std::move(bytes);
  return p;
}

// Takes the table's own example of each row through decoder and simulator. A new row is covered as
// soon as it has an example; without one the ASSERT ends the test at that row.
TEST(Simulator, EveryRowOfTheTableRuns) {
  const InstructionForms forms(Dialect::AI);
  std::size_t refused = 0;
  for (std::uint16_t row = 0; row < TemplateCount; ++row) {
    const std::optional<Example>& example = forms.example(row, Dialect::AI);
    ASSERT_TRUE(example) << "row " << row;
    // The decoder takes a window of four bytes, so shorter examples are padded with zeros. The run
    // below gets the example's own bytes without the padding.
    std::array<std::uint8_t, 4> bytes{};
    std::copy(example->bytes.begin(), example->bytes.end(), bytes.begin());
    const std::optional<Instruction> decoded = decode_instruction(bytes, ExampleAddress);
    ASSERT_TRUE(decoded) << example->line;
    // Decoding must lead back to the row the example was made from; two rows that match the same
    // bytes would show up here.
    EXPECT_EQ(decoded->row, row) << example->line;
    // One step is enough to see whether the row has an effect, and it keeps a jump or call from
    // running on into memory that holds no code.
    const testing_support::Ran ran =
        run_with(image(ExampleAddress, example->bytes), "--max-steps 1");
    const RowSupport support = row_support(row);
    if (support.support == Support::Refused) {
      ++refused;
      EXPECT_EQ(ran.outcome.end.end, End::CannotRun) << example->line;
      EXPECT_EQ(ran.outcome.end.refusal, support.refusal) << example->line;
      EXPECT_EQ(ran.outcome.end.at, ExampleAddress) << example->line;
    } else {
      // How the run ended is left open, since after one step it can differ from row to row. What
      // counts is that the instruction was carried out as exactly one step.
      EXPECT_NE(ran.outcome.end.end, End::CannotRun) << example->line;
      EXPECT_EQ(ran.outcome.end.steps, 1u) << example->line;
    }
  }
  // LDL, LDLW, LDLM, GPO, GPOW, GRE KY, OFF and the rows without a known effect.
  EXPECT_EQ(refused, 56u);
}

TEST(Simulator, ReadsFormsTheAssemblerDoesNotWrite) {
  // A byte count of 1: LDM $1,$2,1 copies one register.
  const testing_support::Ran one =
      run_with(image(0x7000, {0xC2, 0x61, 0x02, 0xF7}), "--reg $2=9 --expect-reg $1=9,9");
  // Register lists run upwards from the named register: $1=9,9 expects 9 in $1 and in $2. $2 was
  // set to 9 beforehand, so the 9 in $1 is the copied one.
  EXPECT_EQ(one.outcome.status, 0);
  EXPECT_TRUE(one.outcome.unmet.empty());
  // A tail jump byte 80h (back by 0 from the jump byte itself): AD $1,$2 then to 7002.
  const testing_support::Ran back =
      run_with(image(0x7000, {0x08, 0x81, 0x80}), "--reg $31=2 --max-steps 1");
  EXPECT_EQ(back.outcome.end.end, End::StepLimit);
  // The jump byte is the third byte, at 7000h+2, and a distance of 0 back from it gives 7002h. The
  // limit of one step stops the run before anything is executed there.
  EXPECT_EQ(back.machine->state.pc, 0x7002);
  // $1 starts at 0 and $31 is set to 2, so the 2 shows that the addition was done as well as the
  // jump.
  EXPECT_EQ(back.machine->state.r[1], 2);
}

// LD $9,2 takes 7000h to 7002h, so L is 7003h and the immediate byte of LD $1,&H01 is at L+2, the
// address ST writes with IX=L. $SY reads 1, so $9 goes 2, 1, 0: the first pass falls through to
// the store, the second leaves by JR Z. A stale decode would leave 1 in $1.
TEST(Simulator, CodeThatRewritesItselfIsDecodedAgain) {
  // The loop runs LD $1,&H01 once, then stores 02 into its immediate byte and runs it
  // again: the cached instruction must not survive the write.
  const dis::Program p = assembled(
      "        LD $9,2\n"
      "L:      LD $1,&H01\n"
      "        SB $9,$SY\n"
      "        JR Z,E\n"
      "        PRE IX,L\n"
      "        LD $2,2\n"
      "        ST $2,(IX+&H02)\n"
      "        JR L\n"
      "E:      NOP");
  const testing_support::Ran ran = run_with(p, "--expect-reg $1=2");
  EXPECT_EQ(ran.outcome.status, 0);
  EXPECT_TRUE(ran.outcome.unmet.empty());
}

TEST(Simulator, StopsOfARun) {
  // --until: the entry itself does not count.
  const dis::Program loop = assembled("L:      AD $1,$SY\n        JR L");
  // AD and JR are one step each, so the loop is back at 7000h after two steps with a single
  // addition done. If the entry counted, the run would end after 0 steps with $1=0.
  const testing_support::Ran until = run_with(loop, "--until 0x7000");
  EXPECT_EQ(until.outcome.end.end, End::Reached);
  EXPECT_EQ(until.outcome.end.steps, 2u);
  EXPECT_EQ(until.machine->state.r[1], 1);
  // The step limit, and PC at the next instruction.
  const testing_support::Ran limit = run_with(loop, "--max-steps 5");
  // Five steps are AD, JR, AD, JR, AD: three additions, and PC on the JR at 7002h. Status 3
  // belongs to the step limit.
  EXPECT_EQ(limit.outcome.end.end, End::StepLimit);
  EXPECT_EQ(limit.outcome.status, 3);
  EXPECT_EQ(limit.machine->state.pc, 0x7002);
  EXPECT_EQ(limit.machine->state.r[1], 3);
  // A stub returns at once, as RTN would.
  const dis::Program rom_call = assembled("        CAL &H0C00\n        LD $1,5");
  // Nothing is loaded at 0C00h, so the call leads to code that cannot be run, which is status 2.
  // With the stub the same program goes on to LD $1,5.
  EXPECT_EQ(run_with(rom_call, "").outcome.status, 2);
  const testing_support::Ran stubbed = run_with(rom_call, "--stub 0x0C00 --expect-reg $1=5");
  EXPECT_EQ(stubbed.outcome.status, 0);
  EXPECT_TRUE(stubbed.outcome.unmet.empty());
}

// IY names the last byte of the source, not the one after it: 612Bh-6000h+1 = 300 bytes. IZ
// likewise ends on the last byte written, 6200h+12Bh = 632Bh.
TEST(Simulator, ABlockTransferCountsAStepForEachByte) {
  // 300 bytes do not fit 100 steps; the transfer stays the next instruction and goes on
  // from its pointers in a run with more steps.
  const dis::Program p = assembled("        BUP");
  const std::string setup = "--reg IX=0x6000 --reg IY=0x612B --reg IZ=0x6200 ";
  const testing_support::Ran cut = run_with(p, setup + "--max-steps 100");
  EXPECT_EQ(cut.outcome.end.end, End::StepLimit);
  EXPECT_EQ(cut.machine->state.pc, 0x7000);
  EXPECT_EQ(cut.machine->state.ix(), 0x6000 + 99);
  const testing_support::Ran whole = run_with(p, setup + "--expect-reg IZ=0x632B");
  EXPECT_EQ(whole.outcome.end.end, End::Returned);
  // The transfer's 300 steps and one more for the RTN. A change in how steps are counted also
  // shifts where --max-steps cuts such a run.
  EXPECT_EQ(whole.outcome.end.steps, 300u + 1);
  EXPECT_TRUE(whole.outcome.unmet.empty());
}

// NOP and RTN leave the registers checked here as they were set up, so the state after the run
// stands for the state before it.
TEST(Simulator, StartState) {
  const testing_support::Ran ran = run_with(assembled("        NOP"), "");
  const State& s = ran.machine->state;
  // With SX=31 and SY=30, $SX reads 0 and $SY reads 1. The routines in these tests lean on that:
  // (IX+$SX) adds no offset, AD $1,$SY counts up by 1, and SBW $2,$SY subtracts 1 because the pair
  // $30,$31 holds 01 00.
  EXPECT_EQ(s.r[30], 1);
  EXPECT_EQ(s.r[31], 0);
  EXPECT_EQ(s.s[0], 31);
  EXPECT_EQ(s.s[1], 30);
  EXPECT_EQ(s.s[2], 0);
  EXPECT_EQ(s.ss, 0x7000);  // back where it was after the final RTN
  EXPECT_EQ(s.us, 0x6F00);
  EXPECT_TRUE(s.flags.z && s.flags.lz && s.flags.uz && !s.flags.c && s.flags.sw && !s.flags.apo);
  // With bytes loaded just below the image the stacks go to the longest free stretch.
  // With bytes loaded just below the image the stacks go to the end of the longest free
  // stretch (the highest of equals).
  Machine m;
  // Loads 6F00h to 70FFh. That leaves 6F00h free bytes below and 8F00h above; the upper stretch is
  // longer and ends at the top of memory, 10000h, which is 0000h in 16 bits.
  m.load(0x6F00, std::vector<std::uint8_t>(0x200, 1));
  EXPECT_EQ(default_stack(m, 0x7000), 0x0000);
  // Fills 1000h to F7FFh. The 1000h bytes at the bottom now beat the 800h at the top, so the
  // result is their end, 1000h.
  m.load(0x1000, std::vector<std::uint8_t>(0xE800, 1));
  EXPECT_EQ(default_stack(m, 0x7000), 0x1000);
  // The top is filled and the bottom stretch halved, leaving 0000h to 07FFh as the one free
  // stretch, with its end at 0800h.
  m.load(0xF800, std::vector<std::uint8_t>(0x800, 1));
  m.load(0x0800, std::vector<std::uint8_t>(0x800, 1));
  EXPECT_EQ(default_stack(m, 0x7000), 0x0800);
}

// --- routines, checked against results computed here

std::vector<std::uint8_t> random_bytes(std::size_t n, unsigned seed) {
  // The standard fixes the sequence mt19937 gives for a seed, so a failing block comes out the
  // same on any platform. The cast keeps the low 8 bits of each number.
  std::mt19937 random(seed);
  std::vector<std::uint8_t> out(n);
  for (std::uint8_t& b : out) b = static_cast<std::uint8_t>(random());
  return out;
}

// Writes decimal numbers with commas and no blanks inside the value, because run_with splits its
// options at blanks. The block must not be empty: there would be no value after the equals sign,
// so Checksum leaves the option out when n is 0.
std::string mem_option(std::uint16_t address, const std::vector<std::uint8_t>& bytes) {
  std::string out = "--mem " + std::to_string(address) + "=";
  for (std::size_t k = 0; k < bytes.size(); ++k) out += (k ? "," : "") + std::to_string(bytes[k]);
  return out;
}

// $5 stays 0 and serves twice, as the offset in (IX+$5) and as the high byte of the pair $4,$5
// that ADW adds. LDI moves IX on by one. The count is lowered before it is tested, so 0 bytes
// borrow at once and nothing is read.
TEST(SimulatorRoutines, Checksum) {
  const dis::Program p = assembled(
      "        LDW $2,0\n"
      "        LD $5,0\n"
      "LOOP:   SB $6,1\n"
      "        JR C,DONE\n"
      "        LDI $4,(IX+$5)\n"
      "        ADW $2,$4\n"
      "        JR LOOP\n"
      "DONE:   NOP");
  // 0 and 255 are the ends of what the byte counter $6 can hold. Each size also serves as the seed
  // of its block.
  for (const std::size_t n : {0u, 1u, 200u, 255u}) {
    const std::vector<std::uint8_t> block = random_bytes(n, static_cast<unsigned>(n));
    unsigned sum = 0;
    for (const std::uint8_t b : block) sum += b;
    const testing_support::Ran ran =
        run_with(p, "--reg IX=0x6000 --reg $6=" + std::to_string(n) + " " +
                        (n ? mem_option(0x6000, block) : std::string()));
    EXPECT_EQ(ran.outcome.status, 0);
    // The routine keeps a 16-bit sum, hence the modulus. These sizes do not reach it: 255 bytes of
    // at most 255 make 65025.
    EXPECT_EQ(ran.machine->state.r[2] | ran.machine->state.r[3] << 8, sum % 0x10000) << n;
  }
}

// BID moves the lowest bit of $6 into the carry, which decides whether $4,$5 is added in that
// round; $5 is cleared first because the doubling runs into it. For 13*17, 17 has bits 0 and 4
// set, so 13 and 208 are added, giving 221. $7 counts the eight bits.
TEST(SimulatorRoutines, Multiply) {
  // $2,$3 = $4 * $6 by shift and add: the multiplicand $4,$5 doubles, $6 halves.
  const dis::Program p = assembled(
      "        LDW $2,0\n"
      "        LD $5,0\n"
      "        LD $7,8\n"
      "LOOP:   BID $6\n"
      "        JR NC,SKIP\n"
      "        ADW $2,$4\n"
      "SKIP:   BIUW $4\n"
      "        SB $7,1\n"
      "        JR NZ,LOOP");
  // The first element has to spell out std::pair, since the type of the list is deduced from it
  // and the braces after it take that type. The largest product, 255*255 = 65025, still fits the
  // 16-bit result.
  for (const auto& [a, b] : {std::pair{0, 0}, {1, 255}, {255, 255}, {13, 17}, {128, 2}}) {
    const testing_support::Ran ran =
        run_with(p, "--reg $4=" + std::to_string(a) + " --reg $6=" + std::to_string(b));
    EXPECT_EQ(ran.outcome.status, 0);
    EXPECT_EQ(ran.machine->state.r[2] | ran.machine->state.r[3] << 8, a * b) << a << "*" << b;
  }
}

// Fills the bytes from the lowest pair of digits up, two digits to a byte with the tens in the
// high half: 12345678 in four bytes becomes 78 56 34 12. The size of the vector sets how many
// digits are taken.
unsigned packed_bcd(unsigned value, std::vector<std::uint8_t>& bytes) {
  for (std::uint8_t& b : bytes) {
    b = static_cast<std::uint8_t>(value % 10 | (value / 10 % 10) << 4);
    value /= 100;
  }
  // What did not fit: for four bytes, 0 up to 99999999 and 1 for a sum such as 100000000. BcdSum
  // takes a value other than 0 as the expected carry.
  return value;
}

TEST(SimulatorRoutines, BcdSum) {
  // Adds the 4-byte BCD numbers at IX and IZ into the one at IX.
  const dis::Program p = assembled(
      "        LDM $10,(IX+$SX),4\n"
      "        LDM $20,(IZ+$SX),4\n"
      "        ADBM $10,$20,4\n"
      "        STM $10,(IX+$SX),4");
  // Covers zero, a carry that ripples through all eight digits, a sum of all nines without a
  // carry, the largest operands, and two mixed numbers that add up to exactly 100000000.
  const std::pair<unsigned, unsigned> sums[] = {
      {0, 0}, {1, 99999999}, {12345678, 87654321}, {99999999, 99999999}, {50505050, 49494950}};
  for (const auto& [a, b] : sums) {
    std::vector<std::uint8_t> x(4), y(4), expected(4);
    packed_bcd(a, x);
    packed_bcd(b, y);
    const bool carry = packed_bcd(a + b, expected) != 0;
    const testing_support::Ran ran =
        run_with(p, "--reg IX=0x6000 --reg IZ=0x6100 " + mem_option(0x6000, x) + " " +
                        mem_option(0x6100, y));
    EXPECT_EQ(ran.outcome.status, 0);
    for (std::uint16_t k = 0; k < 4; ++k) {
      EXPECT_EQ(ran.machine->read(static_cast<std::uint16_t>(0x6000 + k)), expected[k])
          << a << "+" << b;
    }
    EXPECT_EQ(ran.machine->state.flags.c, carry) << a << "+" << b;
    // Z tells of the four result bytes and not of the carry, so 50505050+49494950 gives bytes of
    // 00 with both Z and C set. The flags are still those of ADBM, after the store and the RTN.
    EXPECT_EQ(ran.machine->state.flags.z, a + b == 0 || a + b == 100000000) << a << "+" << b;
  }
}

// $6 holds the number of full blocks and $8,$9 the bytes left over. After five rounds IX is 6028h
// and IZ 6828h; IY becomes 6028h+3-1 = 602Ah, because BUP includes the byte at IY. The rest must
// be at least 1, or IY would lie below IX.
TEST(SimulatorRoutines, BlockCopy) {
  // Eight bytes at a time through $10-$17, then the rest with BUP.
  const dis::Program p = assembled(
      "LOOP:   SB $6,1\n"
      "        JR C,REST\n"
      "        LDIM $10,(IX+$SX),8\n"
      "        STIM $10,(IZ+$SX),8\n"
      "        JR LOOP\n"
      "REST:   GRE IX,$2\n"
      "        ADW $2,$8\n"
      "        SBW $2,$SY\n"
      "        PRE IY,$2\n"
      "        BUP");
  // 43 bytes, five blocks and a rest of 3, so both the loop and BUP have work to do. These numbers
  // must agree with the $6 and $8 set below.
  const std::vector<std::uint8_t> block = random_bytes(8 * 5 + 3, 7);
  const testing_support::Ran ran = run_with(
      p, "--reg IX=0x6000 --reg IZ=0x6800 --reg $6=5 --reg $8=3,0 " + mem_option(0x6000, block));
  EXPECT_EQ(ran.outcome.status, 0);
  for (std::size_t k = 0; k < block.size(); ++k) {
    EXPECT_EQ(ran.machine->read(static_cast<std::uint16_t>(0x6800 + k)), block[k]) << k;
  }
}

// --- the command line, in-process

struct Console {
  int status = 0;
  std::string out;
  std::string err;
};

// Calls the simulator's command line inside the test process, with temporary files in place of its
// output streams, and returns what was written. The arguments are views into args, which outlives
// the call.
Console run_program(const std::vector<std::string>& args) {
  std::vector<std::string_view> views(args.begin(), args.end());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Console c;
  c.status = run_simulator(views, out, err);
  for (const auto& [stream, text] : {std::pair{out, &c.out}, {err, &c.err}}) {
    // The stream has just been written to, and C asks for a repositioning before it may be read;
    // this also takes the reading back to the start.
    std::rewind(stream);
    // ch is an int so that EOF stays distinct from the byte FFh.
    for (int ch; (ch = std::fgetc(stream)) != EOF;) *text += static_cast<char>(ch);
    std::fclose(stream);
  }
  return c;
}

// Gives each test a fresh directory with the checksum routine as a bare image and a symbol file
// for it. The image holds no address, so tests that use the labels pass --org 0x7000 to match
// them.
class SimulatorCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = hdas::testing_support::test_directory();
    // Clears what an interrupted earlier run may have left, which TearDown did not get to remove.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // CHECK: the sum of $6 bytes at IX into $2,$3 (the checksum example's routine).
    write("prog.bin", std::string("\xD1\x02\x00\x00\x42\x05\x00\x49\x06\x01\xB5\x09\x2A\x64\x05"
                                  "\x88\x62\x04\xB7\x8C\xF7",
                                  21));
    // The addresses follow from the bytes: D1 and 42 take 4 and 3 bytes, so LOOP is 7007h. The
    // jump byte 09 of JR C is at 700Bh and leads to 7014h, the RTN at the end of the 21 bytes. A
    // change to the image has to be carried over here.
    write("prog.sym", "CHECK: EQU &H7000\nLOOP: EQU &H7007\nDONE: EQU &H7014\n");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Binary mode keeps line ends and control bytes as given. Content with a zero byte must be
  // passed as a string with an explicit length, or the literal would end at that byte.
  void write(const std::string& name, const std::string& content) const {
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  // Puts prog.bin in front of the arguments. Tests that need another image, or none, call
  // run_program directly.
  Console run(std::vector<std::string> args) const {
    args.insert(args.begin(), path("prog.bin"));
    for (const std::string option : {"--org", "--symbols"}) (void)option;
    return run_program(args);
  }
  std::filesystem::path dir_;
};

// The 15 steps are 2 to clear the sum, 5 for each of the two bytes, 2 for the SB and JR C that
// leave the loop, and the RTN. $2 holds 10h+20h = 30h, $6 has borrowed to FF, and a dump of 18
// bytes breaks after 16.
TEST_F(SimulatorCommandLine, PrintsTheFinalState) {
  const Console c = run({"--org", "0x7000", "--reg", "$6=2", "--reg", "IX=0x6000", "--mem",
                         "0x6000=0x10,0x20", "--dump", "0x6000,18"});
  EXPECT_EQ(c.status, 0) << c.err;
  EXPECT_EQ(c.out,
            "returned after 15 steps\n"
            "PC=6FFF\n"
            "$0-$7    00 00 30 00 20 00 FF 00\n"
            "$8-$15   00 00 00 00 00 00 00 00\n"
            "$16-$23  00 00 00 00 00 00 00 00\n"
            "$24-$31  00 00 00 00 00 00 01 00\n"
            "IX=6002 IY=0000 IZ=0000 US=6F00 SS=7000 KY=0000\n"
            "SX=1F SY=1E SZ=00 PE=00 PD=00 IB=00 UA=00 IA=00 IE=00 TM=00\n"
            "flags NZ C NLZ NUZ SW NAPO\n"
            "6000: 10 20 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
            "6010: 00 00\n");
  EXPECT_EQ(c.err, "");
}

// A label is found in lower case too. Lists are reported whole, even where just one value differs,
// and met expectations are left out: of NZ,NC,C only NC appears. IX is 6001h because LDI moved it
// on.
TEST_F(SimulatorCommandLine, UnmetExpectationsInTheFixedForm) {
  const Console c =
      run({"--org",     "&H7000",       "--symbols",     path("prog.sym"), "--call",
           "check",     "--reg",        "$6=1",          "--reg",          "IX=0x6000",
           "--mem",     "0x6000=0x12",  "--expect-reg",  "$2=0x12,0x34",   "--expect-reg",
           "IX=0x6000", "--expect-mem", "0x6000=0x12,1", "--expect-flags", "NZ,NC,C"});
  EXPECT_EQ(c.status, 4);
  EXPECT_EQ(c.err,
            "hd61700-run: expected $2=12h,34h, found $2=12h,00h\n"
            "hd61700-run: expected IX=6000h, found IX=6001h\n"
            "hd61700-run: expected 6000=12h,01h, found 6000=12h,00h\n"
            "hd61700-run: expected NC, found C\n");
}

// The last column lists changes and not writes: LDW and LD store 0 in registers that already hold
// 0, so they show nothing. A jump target is written as its label when the symbol file has one.
TEST_F(SimulatorCommandLine, TraceWritesEachInstructionAndWhatItChanged) {
  const Console c =
      run({"--org", "0x7000", "--symbols", path("prog.sym"), "--reg", "$6=0", "--trace"});
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.err,
            "7000  D1 02 00 00  LDW $2,&H0000\n"
            "7004  42 05 00     LD $5,&H00\n"
            "7007  49 06 01     SB $6,&H01               $6=FFh NZ C NLZ NUZ\n"
            "700A  B5 09        JR C,DONE\n"
            "7014  F7           RTN                      SS=7000h\n");
}

TEST_F(SimulatorCommandLine, TestsFile) {
  write("prog.tests",
        "; the cases\n"
        "\n"
        "none: --call CHECK --reg $6=0 --expect-reg $2=0,0\n"
        "# two bytes\n"
        "two bytes: --reg IX=0x6000 --reg $6=2 --mem 0x6000=1,2 --expect-reg $2=3,0\n"
        "wrong: --reg $6=0 --expect-reg $2=1 --expect-flags Z\n"
        "loops: --reg $6=0xFF --reg IX=0 --max-steps 10 --dump 0x6000,2\n");
  // Each case starts from a fresh machine: the dump of the last one shows 00 00 at 6000h, where
  // the second case had put 01 02. Reaching the step limit counts as a failed case, so the whole
  // run gives status 4, not 3.
  const Console c =
      run({"--org", "0x7000", "--symbols", path("prog.sym"), "--tests", path("prog.tests")});
  EXPECT_EQ(c.status, 4);
  EXPECT_EQ(c.out,
            "ok none\n"
            "ok two bytes\n"
            "FAIL wrong: expected $2=01h, found $2=00h; expected Z, found NZ\n"
            "FAIL loops: step limit after 10 steps\n"
            "6000: 00 00\n"
            "2 passed, 2 failed\n");
  write("good.tests", "none: --reg $6=0\n");
  // No case here names a label, so the run does without --symbols and starts at the beginning of
  // the image.
  const Console good = run({"--org", "0x7000", "--tests", path("good.tests")});
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.out, "ok none\n1 passed, 0 failed\n");
}

TEST_F(SimulatorCommandLine, WhatCannotRunAndTheStepLimit) {
  write("off.bin", std::string("\xF8\xFE", 2));
  const Console off = run_program({path("off.bin"), "--org", "0x7000"});
  EXPECT_EQ(off.status, 2);
  EXPECT_EQ(off.err, "hd61700-run: OFF at 7001 powers the machine off, which is not simulated\n");
  // The final state is printed even when the run could not go on; just its first line is compared.
  // F8 at 7000h ran, so one step is counted before the OFF.
  EXPECT_EQ(off.out.substr(0, off.out.find('\n')),
            "OFF at 7001 powers the machine off, which is not simulated after 1 steps");
  // Without --org the image lies at 0000h, which is the address in the messages of this case and
  // the next.
  write("undefined.bin", std::string("\x19\x00", 2));
  EXPECT_EQ(run_program({path("undefined.bin")}).err,
            "hd61700-run: no instruction at 0000: 19 00\n");
  // The last byte of LD $1,&H01 is not there.
  write("cut.bin", std::string("\x42\x01", 2));
  // The address given is where the instruction begins, not that of its missing byte at 0002h.
  EXPECT_EQ(run_program({path("cut.bin")}).err,
            "hd61700-run: execution at 0000 outside loaded memory\n");
  // Two steps clear the sum and five make one round of the loop, so the eighth instruction would
  // be the SB at LOOP, 7007h.
  const Console limit = run({"--org", "0x7000", "--reg", "$6=0xFF", "--max-steps", "7"});
  EXPECT_EQ(limit.status, 3);
  EXPECT_EQ(limit.err, "hd61700-run: step limit: 7 steps run, the next instruction at PC=7007\n");
}

TEST_F(SimulatorCommandLine, BadCommandLinesAndInputs) {
  write("word.asm", "        ORG &H7000\n        NOP\n");
  write("word.tests", "no colon here\n");
  // Each row is a command line and the message expected after the program's name. Messages quote
  // the argument as given, except that control characters are escaped, as the last row checks with
  // an escape sequence.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "no image (hd61700-run --help lists the options)"},
      {{"--frob"}, "unknown option --frob (hd61700-run --help lists the options)"},
      {{"--reg"}, "--reg needs a value (hd61700-run --help lists the options)"},
      {{"--reg", "$40=1"},
       "--reg $40=1: no register $40 ($0 to $31, IX IY IZ US SS KY, SX SY SZ, PE PD IB UA IA IE "
       "TM)"},
      {{"--reg", "$4=256"}, "--reg $4=256: 256 does not fit $4 (8 bits)"},
      {{"--reg", "IX=0x10000"}, "--reg IX=0x10000: 0x10000 does not fit IX (16 bits)"},
      {{"--reg", "SX=32"}, "--reg SX=32: 32 does not fit SX (5 bits)"},
      {{"--reg", "IX=1,2"}, "--reg IX=1,2: IX takes one value"},
      {{"--reg", "$4"}, "--reg $4: not NAME=VALUE"},
      {{"--call", "START"},
       "--call START: not an address (decimal, 0x.. or &H..) (a label needs --symbols)"},
      {{"--symbols", "@prog.sym", "--call", "NOWHERE"},
       "--call NOWHERE: not an address (decimal, 0x.. or &H..) nor a label of --symbols"},
      {{"--mem", "0xFFFF=1,2"}, "--mem 0xFFFF=1,2: 2 bytes run past FFFFh"},
      {{"--mem", "0=1,x"}, "--mem 0=1,x: x is not a byte 0 to 255 (decimal, 0x.. or &H..)"},
      {{"--dump", "0x6000,0"}, "--dump 0x6000,0: not a length from 1 to the end of memory"},
      {{"--max-steps", "many"}, "--max-steps many: not a number of steps (decimal, 0x.. or &H..)"},
      {{"--expect-flags", "Q"},
       "--expect-flags Q: no flag Q (Z C LZ UZ SW APO, or NZ NC ... for false)"},
      {{"--org", "70000"}, "--org 70000: an address above FFFFh"},
      {{"--mem-file", "0=@none"}, "--mem-file 0=@none: @none: No such file or directory"},
      {{"--tests", "@word.tests"}, "@word.tests:1: not \"NAME: OPTIONS...\": no colon"},
      {{"--call", "1\x1b[2J"},
       "--call 1\\x1B[2J: not an address (decimal, 0x.. or &H..) (a label needs --symbols)"},
  };
  for (const auto& c : cases) {
    // "@NAME" stands for the file's path.
    const auto paths = [&](std::string text) {
      for (const std::string name : {"@prog.sym", "@none", "@word.tests"}) {
        // The loop ends because the path put in no longer has the @ that the search looks for.
        for (std::size_t at; (at = text.find(name)) != std::string::npos;) {
          text.replace(at, name.size(), path(name.substr(1)));
        }
      }
      return text;
    };
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(paths(a));
    // The message quotes the argument, so it needs the same path put in.
    const std::string expected = paths(c.message);
    // The row without arguments tests a missing image, and run would supply one.
    const Console result = c.args.empty() ? run_program({}) : run(args);
    EXPECT_EQ(result.status, 1) << c.message;
    EXPECT_EQ(result.err, "hd61700-run: " + expected + "\n");
    // A refused command line gives status 1 and leaves standard output empty, so a script reading
    // it gets no partial result.
    EXPECT_EQ(result.out, "");
  }
  // An image that cannot be read, and one of word mode.
  EXPECT_EQ(run_program({path("none.bin")}).err,
            "hd61700-run: " + path("none.bin") + ": No such file or directory\n");
  hdas::testing_support::RunResult word =
      hdas::testing_support::assemble("        ORG &H7000\n        NOP\n", [] {
        Options o;
        o.word_mode = true;
        return o;
      }());
  std::filesystem::create_directories(dir_);  // the assembler's run took the directory
  write("word.bas", word.files["t.bas"]);
  const Console w = run_program({path("word.bas")});
  EXPECT_EQ(w.status, 1);
  // Looks for a part of the message, so the text around it may change without breaking the test.
  EXPECT_NE(w.err.find("a program assembled with /w (word mode)"), std::string::npos) << w.err;
}

TEST_F(SimulatorCommandLine, HelpAndVersion) {
  // HDAS_PROJECT_VERSION must be a string literal, as it is joined to its neighbours at compile
  // time.
  EXPECT_EQ(run_program({"--version"}).out, "hd61700-run " HDAS_PROJECT_VERSION "\n");
  const Console help = run_program({"--help"});
  EXPECT_EQ(help.status, 0);
  // Compares the first line alone, so the list of options can grow without a change here.
  EXPECT_TRUE(help.out.starts_with("usage: hd61700-run IMAGE [OPTION]...\n"));
}

}  // namespace
}  // namespace hdas::sim
