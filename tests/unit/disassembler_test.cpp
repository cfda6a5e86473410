// The parts of the disassembler: decoding single instructions, the spelling and LEVEL a
// line needs, the input, the command line, symbol files and the layout of the source.

#include "disassembler/disassembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disassembler/decoder.h"
#include "disassembler/input.h"
#include "disassembler/instruction_text.h"
#include "disassembler/labels.h"
#include "disassembler/numbers.h"
#include "disassembler/options.h"
#include "disassembler/source_writer.h"
#include "hd61700/forms.h"

namespace hdas::dis {
namespace {

// The function-local static is built on the first call and then shared by the tests here, so the
// reference stays valid for every InstructionTexts that is given it.
const InstructionForms& forms() {
  static const InstructionForms built;
  return built;
}

// What the decoder and the spelling make of bytes at an address: the line, "LEVEL 0 "
// before it when it needs that, or the status.
std::string line_of(std::vector<std::uint8_t> bytes, std::uint16_t address, bool word_mode,
                    Dialect dialect = Dialect::AI, bool plain_registers = false) {
  // The failed statuses return before any spelling is attempted, since only a decoded row has a
  // line to write. A NoRow result with both flags set would read "jump byte", because that flag is
  // looked at first.
  const Decoded d = decode(bytes, address, word_mode);
  if (d.status == DecodeStatus::CutOff) return "cut off";
  if (d.status == DecodeStatus::NoRow) {
    return d.unreachable_jump ? "jump byte" : d.bad_padding ? "padding" : "no row";
  }
  InstructionTexts texts(forms(), dialect, plain_registers);
  // The spelling is asked for under LEVEL 1. A result whose level1 is false means that the line
  // gives these bytes only under LEVEL 0, which the prefix below records.
  const auto text = texts.text(d, true);
  if (!text) return "no line";
  // The size after the slash shows how many bytes the decoder took, so a case fails when the text
  // is right but the length is not.
  return (text->level1 ? "" : "LEVEL 0 ") + texts.line(d, *text).text() + " /" +
         std::to_string(d.size);
}

// The jump cases count from the address of the jump byte: its top bit means backward, its low
// seven bits are the distance. B4 81 at &H7000 has that byte at &H7001, and one back is &H7000. In
// 08 E1 02 0D it is at &H7003, and &H7003 + &H0D is &H7010. For B7 7F at &HFFF0 the sum is
// &H10070, which no 16-bit address can name, so the distance itself is written.
TEST(Decoder, ReadsBytesBackIntoLines) {
  const struct {
    std::vector<std::uint8_t> bytes;
    std::uint16_t address;
    // In word mode an instruction fills whole 16-bit words, and the filler byte must be zero. JP
    // &H1234 is therefore 37 34 00 12, the same bytes with 05 as filler are refused, and a lone F8
    // is cut off.
    bool word_mode;
    std::string_view line;
  } cases[] = {
      {{0x02, 0x61, 0x02}, 0x7000, false, "LD $1,$2 /3"},
      {{0x02, 0x05}, 0x7000, false, "LD $5,$SX /2"},
      // The general form of $31: only LEVEL 0 picks it.
      {{0x02, 0x65, 0x1F}, 0x7000, false, "LEVEL 0 LD $5,$31 /3"},
      {{0x42, 0x01, 0x05}, 0x7000, false, "LD $1,&H05 /3"},
      {{0xD1, 0x02, 0x34, 0x12}, 0x7000, false, "LDW $2,&H1234 /4"},
      {{0x37, 0x34, 0x12}, 0x7000, false, "JP &H1234 /3"},
      {{0x37, 0x34, 0x00, 0x12}, 0x7000, true, "JP &H1234 /4"},
      {{0xB4, 0x81}, 0x7000, false, "JR NZ,&H7000 /2"},
      {{0x08, 0xE1, 0x02, 0x0D}, 0x7000, false, "AD $1,$2,JR &H7010 /4"},
      {{0xEA, 0x6A, 0xE5}, 0x7000, false, "LDIM $10,(IX+$5),8 /3"},
      {{0x56, 0x40, 0x10}, 0x7000, false, "PST IB,&H10 /3"},
      {{0xF8}, 0x7000, false, "NOP /1"},
      {{0xF8, 0x00}, 0x7000, true, "NOP /2"},
      // A backward jump of 0 points inside the JR itself, and a forward 0 of a one-word
      // JR at its own address: no target gives either byte, the offset itself does.
      {{0xB7, 0x80}, 0x7000, false, "JR -0 /2"},
      {{0xB7, 0x00}, 0x7000, true, "JR +0 /2"},
      // A jump that passes the end of memory.
      {{0xB7, 0x7F}, 0xFFF0, false, "JR +127 /2"},
      {{0xC2, 0x61, 0x62}, 0x7000, false, "LDM $1,$2,4 /3"},
      {{0xC2, 0x61, 0x62}, 0x7000, false, "LDM $1,$2,4 /3"},
      {{0x2C, 0x61, 0x02}, 0x7000, false, "LDD $1,(IX+$2) /3"},
      {{0x19, 0x00}, 0x7000, false, "no row"},
      {{0x54, 0x01, 0x00}, 0x7000, false, "no row"},
      // Register numbers above 31 fit the byte but are no registers.
      {{0x02, 0x61, 0x20}, 0x7000, false, "no row"},
      {{0x08, 0xE1, 0x02, 0x80}, 0x7000, false, "jump byte"},
      {{0xF8, 0x05}, 0x7000, true, "padding"},
      {{0x37, 0x34, 0x05, 0x12}, 0x7000, true, "padding"},
      {{0x37, 0x34}, 0x7000, false, "cut off"},
      {{0xD1, 0x02, 0x34}, 0x7000, false, "cut off"},
      {{0xF8}, 0x7000, true, "cut off"},
  };
  for (const auto& c : cases) {
    // The label is the first byte in decimal, so a failing JP case shows 55 for 0x37. It needs
    // every case to have at least one byte.
    EXPECT_EQ(line_of(c.bytes, c.address, c.word_mode), c.line) << int{c.bytes[0]};
  }
}

// A mnemonic alone does not identify an instruction across dialects: LDM is opcode C2 in AI but 2C
// in KC, where C2 is written LDW with its count in parentheses. The same bytes are therefore
// checked under several dialects.
TEST(Decoder, WritesEachDialectsOwnForms) {
  EXPECT_EQ(line_of({0xC2, 0x61, 0x62}, 0x7000, false, Dialect::KC), "LDW $1,$2(4) /3");
  EXPECT_EQ(line_of({0x2C, 0x61, 0x02}, 0x7000, false, Dialect::KC), "LDM $1,(IX+$2) /3");
  EXPECT_EQ(line_of({0xC2, 0x61, 0x62}, 0x7000, false, Dialect::EU), "LDL $1,$2,4 /3");
  EXPECT_EQ(line_of({0x02, 0x05}, 0x7000, false, Dialect::EU), "LD $5,#0 /2");
  EXPECT_EQ(line_of({0x56, 0x40, 0x10}, 0x7000, false, Dialect::EU), "PST CS,&H10 /3");
  EXPECT_EQ(line_of({0x12, 0x03}, 0x7000, false, Dialect::EU), "OCB $3 /2");
}

// Under LEVEL 1 the short forms are also what $31, $30, $0 give.
TEST(Decoder, RegistersAsUsersWriteThem) {
  // The top three bits of the second byte choose the short form: 0 gives $31 (02 05), 1 gives $30
  // (11 25) and 2 gives $0 (89 40). PHSW has no such operand, and its $5 must come out unchanged.
  const struct {
    std::vector<std::uint8_t> bytes;
    Dialect dialect;
    std::string_view line;
  } cases[] = {
      {{0x02, 0x05}, Dialect::AI, "LD $5,$31 /2"}, {{0x02, 0x05}, Dialect::EU, "LD $5,$31 /2"},
      {{0x02, 0x05}, Dialect::KC, "LD $5,$31 /2"}, {{0x20, 0x01}, Dialect::AI, "ST $1,(IX+$31) /2"},
      {{0x89, 0x40}, Dialect::AI, "SBW $0,$0 /2"}, {{0x11, 0x25}, Dialect::AI, "LD $5,($30) /2"},
      {{0xA6, 0x05}, Dialect::AI, "PHSW $5 /2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(line_of(c.bytes, 0x7000, false, c.dialect, true), c.line) << int{c.bytes[0]};
  }
}

// The LEVEL changes only where a line needs the other one; under LEVEL 0 a short form
// keeps its $SX.
TEST(Disassembler, LevelLinesOnlyWhereNeeded) {
  Program p;
  p.origin = 0x100;
  // Five instructions of 3, 3, 3, 2 and 3 bytes. The second needs LEVEL 0 for the general form of
  // $31, and the third does not force a return to LEVEL 1. The fourth is the short form, which
  // must then be written $SX, as $31 under LEVEL 0 would assemble to three bytes instead of two.
  p.bytes = {0x02, 0x61, 0x02, 0x02, 0x65, 0x1F, 0x02, 0x61, 0x03, 0x02, 0x05, 0x02, 0x65, 0x1E};
  const std::string text = disassemble(p, {}, forms()).text;
  // The text before the first ORG, the opening comment included, is cut off so that the comparison
  // covers only the statements. The blanks before ORG go with it.
  const std::string body = text.substr(text.find("ORG"));
  EXPECT_EQ(body,
            "ORG     &H0100\n"
            "        LD      $1,$2\n"
            "        LEVEL   0\n"
            "        LD      $5,$31\n"
            "        LD      $1,$3\n"
            "        LD      $5,$SX\n"
            "        LD      $5,$30\n");
  DisassemblyOptions specific;
  specific.specific = true;
  // Only LD $1,$2 is kept, and the short form 02 05 is put after it. With nothing left that needs
  // LEVEL 0, the default may write $31, while the specific option must still write $SX.
  p.bytes.resize(3);
  p.bytes.insert(p.bytes.end(), {0x02, 0x05});
  EXPECT_NE(disassemble(p, {}, forms()).text.find("        LD      $5,$31\n"), std::string::npos);
  EXPECT_NE(disassemble(p, specific, forms()).text.find("        LD      $5,$SX\n"),
            std::string::npos);
}

TEST(Disassembler, LabelsForTargetsInsideThePicture) {
  // The JP goes to &H1005, the last byte of the LD that starts at &H1003, and a label can stand
  // only at the start of a line, hence L1003+2. The JR has its jump byte 8E at &H100E, and &H0E
  // back from there is &H1000. &H2000 lies outside the 15 bytes and stays a number.
  Program p;
  p.origin = 0x1000;
  // JP into the middle of the LD, CAL to outside, LDW of an address inside, a JR back;
  // every byte decoded (tracing would leave the LD out: the JP goes past it).
  p.bytes = {0x37, 0x05, 0x10, 0x42, 0x01, 0x05, 0x77, 0x00,
             0x20, 0xD1, 0x02, 0x03, 0x10, 0xB7, 0x8E};
  DisassemblyOptions no_trace;
  no_trace.trace = false;
  const std::string text = disassemble(p, no_trace, forms()).text;
  const std::string body = text.substr(text.find("ORG"));
  EXPECT_EQ(body,
            "ORG     &H1000\n"
            "L1000:  JP      L1003+2\n"
            "L1003:  LD      $1,&H05\n"
            "        CAL     &H2000\n"
            "        LDW     $2,L1003\n"
            "        JR      L1000\n");
  // Without data labels the LDW operand is written as the plain number, although it equals the
  // address of a line.
  DisassemblyOptions no_data = no_trace;
  no_data.data_labels = false;
  EXPECT_NE(disassemble(p, no_data, forms()).text.find("LDW     $2,&H1003"), std::string::npos);
}

TEST(Input, KindsAndAddresses) {
  // One Program and one LoadFailure serve all the loads below, so each load must replace what the
  // one before it left. A value that survived would upset the later checks.
  Program p;
  LoadFailure f;
  // The three load options are, in order, raw, word mode and the origin. The explicit length makes
  // the content exactly two bytes.
  ASSERT_TRUE(load_program(std::string("\xF8\xF8", 2), {false, false, 0x7000}, p, f));
  EXPECT_EQ(p.kind, InputKind::Raw);
  EXPECT_EQ(p.origin, 0x7000);
  // The header line gives the name, then the start, end and execution addresses. F0 is the check
  // byte of its data line: F8 + F8 is &H1F0, of which the low byte is kept.
  const std::string bas = "999 DATA GAME.EXE,&H7000,&H7001,&H7001\r\n1000 DATA F8F8,F0\r\n\x1A";
  ASSERT_TRUE(load_program(bas, {}, p, f)) << f.message;
  EXPECT_EQ(p.kind, InputKind::Basic);
  EXPECT_TRUE(p.has_name && p.name == "GAME.EXE");
  EXPECT_TRUE(p.has_execute && p.execute == 0x7001);
  // The same text read as bytes.
  ASSERT_TRUE(load_program(bas, {true, false, {}}, p, f));
  // Read raw, the header, the line ends and the closing 1A all count as image bytes, so the size
  // is that of the whole text.
  EXPECT_EQ(p.bytes.size(), bas.size());
  // Intel HEX in word mode: the byte address is twice the word address.
  ASSERT_TRUE(load_program(":02E00000F80026\r\n:00000001FF\r\n", {false, true, {}}, p, f))
      << f.message;
  // The record stands at byte address &HE000, which is word address &H7000.
  EXPECT_EQ(p.origin, 0x7000);
  // A start-address record: segment and offset (type 03) or linear (type 05); in word
  // mode a word address.
  ASSERT_TRUE(load_program(":02700000F80096\r\n:040000030000700188\r\n:00000001FF\r\n", {}, p, f))
      << f.message;
  // Segment 0000 and offset 7001 combine to &H7001.
  EXPECT_TRUE(p.has_start_record && p.start_record == 0x7001);
  ASSERT_TRUE(load_program(":02E00000F80026\r\n:040000050000700285\r\n:00000001FF\r\n",
                           {false, true, {}}, p, f))
      << f.message;
  // The linear byte address &H7002 is halved to the word address &H3801.
  EXPECT_TRUE(p.has_start_record && p.start_record == 0x3801);
  // A start record is kept apart from the execution address. The BASIC load above had set
  // has_execute in this same object, so a flag left over from it would show here.
  EXPECT_FALSE(p.has_execute);
  // The last two bytes of memory.
  ASSERT_TRUE(load_program(":02FFFE00F8F811\r\n:00000001FF\r\n", {}, p, f)) << f.message;
  // The end is exclusive: two bytes at &HFFFE end at &H10000, one more than 16 bits can hold.
  // Storing it in a 16-bit type would turn it into 0.
  EXPECT_EQ(p.end(), 0x10000u);
  // Each case breaks one rule: a BASIC file brings its address and takes no origin, word mode
  // needs an even byte address and an even number of bytes, and an execution address of &H6000 is
  // below the start at &H7000. The type 04 record sets the upper address half to 1, so its data
  // would land at &H10000.
  const struct {
    std::string content;
    LoadOptions options;
    std::string_view message_part;
  } refused[] = {
      {"", {}, "no bytes"},
      {bas, {false, false, 0x1000}, "gives its own address"},
      {":02E00100F80025\r\n:00000001FF\r\n", {false, true, {}}, "odd byte address"},
      {":020000040001F9\r\n:01000000F807\r\n:00000001FF\r\n", {}, "end of memory"},
      {std::string(3, '\0'), {false, true, {}}, "odd number of bytes"},
      {"999 DATA G,&H7000,&H7001,&H6000\r\n1000 DATA F8F8,F0\r\n\x1A", {}, "below the start"},
  };
  for (const auto& r : refused) {
    EXPECT_FALSE(load_program(r.content, r.options, p, f)) << r.content;
    EXPECT_NE(f.message.find(r.message_part), std::string::npos) << f.message;
  }
  // Plain text is no image unless --raw says so; a byte outside printable ASCII, a line
  // of more than 255 characters or no line end at all leaves it an image.
  for (const std::string_view text :
       {"; a source\n ORG 0\n", "10 CLS\r\n20 END\r\n\x1A", "A\tB\n"}) {
    // A final 1A still counts as text, as do tabs, whereas 1A followed by a line end makes the
    // content an image. The failure must also set not_a_program, which callers can test without
    // reading the message.
    EXPECT_FALSE(load_program(text, {}, p, f)) << text;
    EXPECT_TRUE(f.not_a_program) << text;
    EXPECT_NE(f.message.find("looks like text"), std::string::npos) << f.message;
    EXPECT_TRUE(load_program(text, {true, false, {}}, p, f)) << text;
  }
  // The cases sit just past the limits: 256 characters are one more than a text line may have, and
  // HELLO has no line end. The explicit length in the first one keeps its zero byte in the string.
  for (const std::string& image :
       {std::string("AB\nC\0", 5), std::string("HELLO"), std::string(256, 'A') + "\n",
        std::string("A\x1A\n"), std::string("\xA1\n")}) {
    EXPECT_TRUE(load_program(image, {}, p, f)) << image << f.message;
  }
}

TEST(CommandLine, OptionsAndTheirValues) {
  // The wrapper turns the outcome into one string: empty for an accepted command line, otherwise
  // the message. Success is therefore checked by comparing with "".
  auto parse = [](std::vector<std::string_view> args, DisCommandLine& out) {
    std::string message;
    return parse_dis_command_line(args, out, message) ? std::string() : message;
  };
  // The same object goes through every parse below. The refused case without arguments still has
  // to report a missing input file after earlier parses have set one, so parsing must not build on
  // old contents.
  DisCommandLine c;
  EXPECT_EQ(parse({"--org", "&H7000", "game.bin", "--word", "--dialect", "EU", "--data", "0x10-20",
                   "--data", "&H30-&H3F", "--addresses", "--no-data-labels", "-o", "out.asm",
                   "--symbols", "game.sym", "--raw"},
                  c),
            "");
  EXPECT_EQ(c.options.input, "game.bin");
  EXPECT_EQ(c.options.load.org, 0x7000);
  EXPECT_TRUE(c.options.load.word_mode && c.options.load.raw && c.options.addresses);
  EXPECT_FALSE(c.options.data_labels);
  EXPECT_EQ(c.options.dialect, Dialect::EU);
  ASSERT_EQ(c.options.data.size(), 2u);
  // The two ends of a range are read separately and may use different bases: 0x10-20 runs from 16
  // to decimal 20, not to 0x20.
  EXPECT_EQ(c.options.data[0].first, 0x10);
  EXPECT_EQ(c.options.data[0].last, 20);
  EXPECT_EQ(c.options.output, "out.asm");
  EXPECT_EQ(c.options.symbols, "game.sym");
  EXPECT_TRUE(c.options.trace);
  EXPECT_FALSE(c.options.tables || c.options.specific || c.options.stats);
  EXPECT_EQ(parse({"g.bin", "--entry", "&H7010", "--entry", "MAIN", "--code", "0x7000-0x700F",
                   "--no-trace", "--tables", "--specific", "--stats"},
                  c),
            "");
  // Entries are kept as written, because MAIN is a label and has no address until symbols are
  // known.
  EXPECT_EQ(c.options.entries, (std::vector<std::string>{"&H7010", "MAIN"}));
  ASSERT_EQ(c.options.code.size(), 1u);
  EXPECT_EQ(c.options.code[0].last, 0x700F);
  EXPECT_FALSE(c.options.trace);
  EXPECT_TRUE(c.options.tables && c.options.specific && c.options.stats);
  // After "--" an argument is no longer an option, which is how a file named --raw can be given.
  EXPECT_EQ(parse({"--", "--raw"}, c), "");
  EXPECT_EQ(c.options.input, "--raw");
  EXPECT_EQ(parse({"x", "--help"}, c), "");
  EXPECT_EQ(c.action, DisCommandLine::Action::Help);
  const struct {
    std::vector<std::string_view> args;
    std::string_view message_part;
  } refused[] = {
      {{}, "no input file"},
      {{"a", "b"}, "more than one"},
      {{"a", "--org"}, "needs an address"},
      {{"a", "--org", "65536"}, "not an address"},
      {{"a", "--org", "0x"}, "not an address"},
      {{"a", "--data", "10"}, "not a range"},
      {{"a", "--data", "-10"}, "not a range"},
      {{"a", "--code", "10"}, "--code 10: not a range"},
      {{"a", "--entry"}, "needs an address or a label"},
      {{"a", "--dialect", "xy"}, "not ai, kc or eu"},
      {{"a", "-o", "x", "-o", "y"}, "twice"},
      {{"a", "--org=5"}, "unknown option"},
      {{"a", "-w"}, "unknown option"},
  };
  for (const auto& r : refused) {
    // A command line that was wrongly accepted gives an empty string, in which no message part can
    // be found, so it fails here too. The second parse only supplies the text for the failure
    // report.
    EXPECT_NE(parse(r.args, c).find(r.message_part), std::string::npos) << parse(r.args, c);
  }
}

TEST(CommandLine, Addresses) {
  EXPECT_EQ(parse_address("7936"), 7936);
  EXPECT_EQ(parse_address("0x1F00"), 0x1F00);
  EXPECT_EQ(parse_address("0X1f00"), 0x1F00);
  EXPECT_EQ(parse_address("&h1F00"), 0x1F00);
  EXPECT_EQ(parse_address("65535"), 0xFFFF);
  // The refused values include the first number past 16 bits in both bases, hex digits without a
  // prefix, a prefix without digits, and a trailing blank, which shows that the whole text must be
  // a number.
  for (const std::string_view bad : {"", "65536", "0x10000", "1F00", "&H", "-1", "1 "}) {
    EXPECT_FALSE(parse_address(bad)) << bad;
  }
}

TEST(SymbolFile, NamesForLabels) {
  // A label wins over a constant of its value, wherever the constant stands; a label that
  // cannot name a line leaves the constant.
  const std::vector<SymbolName> file = {{"SIZE", 0x7000, 1, false},
                                        {"START", 0x7000, 2, true},
                                        {"COUNT", 5, 3, false},
                                        {"NZ", 5, 4, true},
                                        {"LATE", 0x7000, 5, false}};
  // At &H7000 the label START removes both SIZE before it and LATE after it. At 5 the label NZ is
  // a condition name, so the constant COUNT stays beside it. The survivors keep the order of the
  // file.
  std::vector<std::string> kept;
  for (const SymbolName& s : names_for_labels(file)) kept.push_back(s.name);
  EXPECT_EQ(kept, (std::vector<std::string>{"START", "COUNT", "NZ"}));
  EXPECT_EQ(unusable_label_reason("nz"), "a condition name");
  EXPECT_EQ(unusable_label_reason("IX"), "a special register name");
  EXPECT_EQ(unusable_label_reason("CS"), "a special register name");
  EXPECT_EQ(unusable_label_reason("l4"), "an EU byte count");
  EXPECT_EQ(unusable_label_reason("L9"), "");
  EXPECT_EQ(unusable_label_reason("LOOP"), "");
}

// What a message repeats of the input: control bytes escaped, at most 60 bytes of it.
TEST(Messages, ShowTheInputQuoted) {
  // Five million characters make any message that repeats its input without a limit obvious.
  const std::string long_name(5'000'000, 'N');
  // The limit of 60 counts bytes of the input, not of the escaped text: &H12 and the control byte
  // make 5, so 55 of the N follow, although the control byte is shown as four characters. The
  // length 11 keeps the zero byte and all that follows it in the second case.
  const struct {
    std::string symbols;
    std::string message;
  } symbol_files[] = {
      {"\x1B[31mRED: EQU &H7000\n", "'\\x1B[31mRED' is no symbol name"},
      {std::string("A\0B: EQU 1\n", 11), "'A\\x00B' is no symbol name"},
      {long_name + ": EQU 1\n", "'" + std::string(60, 'N') + "...' is no symbol name"},
      {"A: EQU &H12\x07" + long_name + "\n",
       "the value '&H12\\x07" + std::string(55, 'N') + "...' is no number of 16 bits (&Hxxxx)"},
  };
  for (const auto& c : symbol_files) {
    std::vector<SymbolName> names;
    SymbolFileFailure failure;
    EXPECT_FALSE(read_symbol_names(c.symbols, names, failure));
    EXPECT_EQ(failure.message, c.message);
  }
  // Command line messages escape control bytes in the same way but do not shorten the argument:
  // the expected text holds the whole long name.
  const struct {
    std::vector<std::string_view> args;
    std::string message;
  } command_lines[] = {
      {{"a", "--org", "\x1B[2J"},
       "--org \\x1B[2J: not an address from 0 to 65535 (decimal, 0x.. or &H..)"},
      {{"a", "-\x1B"}, "unknown option -\\x1B"},
      {{"a", long_name}, "more than one input file (a, " + long_name + ")"},
  };
  for (const auto& c : command_lines) {
    DisCommandLine out;
    std::string message;
    EXPECT_FALSE(parse_dis_command_line(c.args, out, message));
    EXPECT_EQ(message, c.message);
  }
}

// The kind of input decides the switch: /p for Pbf, /q for Ql and none for Basic. Word mode adds
// /w, and a stored name adds /o, in quotes when it contains a blank.
TEST(OpeningComment, TheCommandLineThatGivesTheProgramBack) {
  Program p;
  p.kind = InputKind::Pbf;
  p.has_name = true;
  p.name = "GAME.BIN";
  EXPECT_EQ(reproducing_command(p, "game.asm"), "hd61700-as game.asm /p /o GAME.BIN");
  p.kind = InputKind::Basic;
  p.word_mode = true;
  p.name = "MY GAME";
  EXPECT_EQ(reproducing_command(p, "game.asm"), "hd61700-as game.asm /w /o 'MY GAME'");
  // Clearing has_name alone must drop /o, even though the name itself is still set.
  p.has_name = false;
  p.word_mode = false;
  p.kind = InputKind::Ql;
  EXPECT_EQ(reproducing_command(p, "a b.asm"), "hd61700-as 'a b.asm' /q");
  // An empty word needs quotes or the shell would drop it. A single quote cannot stand inside
  // single quotes, so the quoting is closed, an escaped quote added and the quoting opened again.
  // A control byte needs the $'...' form.
  EXPECT_EQ(shell_word(""), "''");
  EXPECT_EQ(shell_word("it's"), "'it'\\''s'");
  EXPECT_EQ(shell_word("A\x1A"), "$'A\\x1A'");
}

TEST(DataRanges, InsideAndApart) {
  Program p;
  p.origin = 0x7000;
  p.bytes.resize(0x100);
  std::vector<AddressRange> ranges = {{0x7080, 0x70FF}, {0x7000, 0x700F}};
  std::string message;
  ASSERT_TRUE(check_data_ranges(p, ranges, message));
  EXPECT_EQ(ranges[0].first, 0x7000);  // sorted
  // The check sorts its argument in place, so each list is copied into a variable it can change.
  // With &H100 bytes at &H7000 the last address is &H70FF, and both ends of a range are included:
  // the lists go one past the end, start one before the image, run backwards, and share &H7010.
  for (std::vector<AddressRange> bad :
       std::vector<std::vector<AddressRange>>{{{0x7080, 0x7100}},
                                              {{0x6FFF, 0x7000}},
                                              {{0x7010, 0x700F}},
                                              {{0x7000, 0x7010}, {0x7010, 0x7020}}}) {
    EXPECT_FALSE(check_data_ranges(p, bad, message));
  }
  p.word_mode = true;  // 0x80 words
  ranges = {{0x7070, 0x707F}};
  EXPECT_TRUE(check_data_ranges(p, ranges, message));
  // &H7080 lies inside the image when bytes are counted, but in word mode the last address is
  // &H707F.
  ranges = {{0x7070, 0x7080}};
  EXPECT_FALSE(check_data_ranges(p, ranges, message));
}

TEST(SourceText, ColumnsAndTheLimitsOfALine) {
  SourceText text(5);
  text.comment_line("head");
  text.line("L1", "LD", "$1,$2", "one");
  text.line("", "ADBCM", "$1,$2,8,JR L7000", "two");
  text.line("LONGER", "NOP", "");
  // Comments line up at column 40 counted from 0: 8 for the label, 8 for the mnemonic, then
  // operands padded to 24. A line with neither operands nor comment ends without trailing blanks.
  EXPECT_EQ(text.finish(),
            "; head\n"
            "L1:     LD      $1,$2                   ; one\n"
            "        ADBCM   $1,$2,8,JR L7000        ; two\n"
            "LONGER: NOP\n");
  // No line passes 255 characters, and no control character gets into a comment.
  SourceText limits(0);
  limits.comment_line(std::string(300, 'x') + "\x1A");
  limits.line("", "DB", "&H00", std::string(300, 'y'));
  const std::string out = limits.finish();
  std::size_t start = 0;
  // Each length is measured without its line end, so 255 applies to the characters of the line
  // alone.
  for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 255u);
  }
  EXPECT_EQ(out.find('\x1A'), std::string::npos);
  // The comment of 300 characters is continued on another line rather than cut: its last character
  // survives, with the control byte after it replaced by a question mark.
  EXPECT_NE(out.find("x?\n"), std::string::npos);
}

}  // namespace
}  // namespace hdas::dis
