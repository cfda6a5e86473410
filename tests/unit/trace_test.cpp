// Tracing: where the flow of control goes after each kind of instruction, the entry
// points and --code regions, a jump into an instruction traced already, and the source
// that comes of it (assembled back to the same bytes).

#include "disassembler/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disassembler/disassembler.h"
#include "hd61700/forms.h"
#include "run_source.h"

namespace hdas::dis {
namespace {

const InstructionForms& forms() {
  static const InstructionForms built(Dialect::AI);
  return built;
}

Program program_at(std::uint16_t origin, std::vector<std::uint8_t> bytes) {
  Program p;
  p.origin = origin;
  p.bytes = std::move(bytes);
  return p;
}

// One character a byte: 'c' where an instruction begins, '-' inside it, '.' data, 'x' a
// byte where the flow found no instruction.
std::string shape(const Program& program, std::vector<AddressRange> code = {},
                  std::vector<std::uint16_t> entries = {}, std::vector<AddressRange> data = {}) {
  InstructionTexts texts(forms(), Dialect::AI);
  std::vector<EntryPoint> all = {program_entry(program)};
  for (const std::uint16_t e : entries) all.push_back({e, EntrySource::Option});
  const Traced traced = trace_units(program, {data, code, all}, texts);
  std::string out;
  for (const Unit& unit : traced.units) {
    const char first = unit.kind == UnitKind::Instruction ? 'c'
                       : unit.kind == UnitKind::Data      ? '.'
                                                          : 'x';
    const char rest = unit.kind == UnitKind::Instruction ? '-' : first;
    out += first;
    out.append(unit.size - 1, rest);
  }
  return out;
}

std::string body(const std::string& text) {
  return text.substr(text.find("        ORG"));
}

std::vector<std::uint8_t> assembled(const std::string& source) {
  Options options;
  options.raw_image = true;
  const testing_support::RunResult run = testing_support::assemble(source, options);
  EXPECT_EQ(run.status, 0) << run.console;
  const auto image = run.files.find("t.bin");
  if (image == run.files.end()) return {};
  return {image->second.begin(), image->second.end()};
}

TEST(Trace, WhereTheFlowGoesAfterEachInstruction) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;  // at 7000h, traced from there
    std::string_view shape;
  } cases[] = {
      {"RTN returns", {0xF7, 0xF8}, "c."},
      {"RTN Z may go on", {0xF0, 0xF8}, "cc"},
      {"RTNI returns", {0xFD, 0xF8}, "c."},
      {"OFF ends", {0xFE, 0xF8}, "c."},
      {"TRP comes back", {0xFF, 0xF8}, "cc"},
      {"JP $0 goes where no one knows", {0xDE, 0x00, 0xF8}, "c-."},
      {"JP ($0) too", {0xDF, 0x00, 0xF8}, "c-."},
      {"JP out of the program", {0x37, 0x00, 0x80, 0xF8}, "c--."},
      {"JP Z goes on", {0x30, 0x00, 0x80, 0xF8}, "c--c"},
      {"CAL comes back", {0x77, 0x00, 0x80, 0xF8}, "c--c"},
      {"CAL into the program", {0x77, 0x04, 0x70, 0xF7, 0xF8}, "c--cc"},
      {"JR over two bytes", {0xB7, 0x03, 0xF8, 0xF8, 0xF8}, "c-..c"},
      {"JR Z both ways", {0xB0, 0x03, 0xF8, 0xF8, 0xF8}, "c-ccc"},
      // AD $1,$2,JR 7005h: the tail always jumps.
      {"the JR tail", {0x08, 0xE1, 0x02, 0x02, 0xF8, 0xF8}, "c---.c"},
      // JR -0 jumps to its own second byte.
      {"JR -0", {0xB7, 0x80, 0xF8}, "c-."},
      {"no instruction", {0x19, 0xF8}, "x."},
      {"cut off", {0xF8, 0x37, 0x00}, "cxx"},
      // JP 7005h; there JR 7003h, whose LD would overlap the JR: the JR keeps its bytes.
      {"an instruction over one traced", {0x37, 0x05, 0x70, 0x42, 0x01, 0xB7, 0x83}, "c--..c-"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shape(program_at(0x7000, c.bytes)), c.shape) << c.what;
  }
}

TEST(Trace, EntryPointsCodeAndDataRegions) {
  // RTN, NOP, NOP, RTN, NOP
  const Program p = program_at(0x7000, {0xF7, 0xF8, 0xF8, 0xF7, 0xF8});
  EXPECT_EQ(shape(p), "c....");
  EXPECT_EQ(shape(p, {}, {0x7004}), "c...c");
  // A --code region goes on past its end where its last instruction does.
  EXPECT_EQ(shape(p, {{0x7001, 0x7001}}), "cccc.");
  // A --data region stops the flow; an entry inside it is not followed.
  EXPECT_EQ(shape(p, {}, {0x7001}, {{0x7003, 0x7003}}), "ccc..");
  Program q = p;
  q.has_execute = true;
  q.execute = 0x7001;
  EXPECT_EQ(shape(q), ".ccc.");
  InstructionTexts texts(forms(), Dialect::AI);
  const std::vector<AddressRange> data = {{0x7001, 0x7002}};
  const std::vector<EntryPoint> entries = {program_entry(q), {0x7004, EntrySource::Option}};
  const TracePlan plan{data, {}, entries};
  const Traced traced = trace_units(q, plan, texts);
  EXPECT_EQ(
      trace_origin(plan, traced),
      "traced from &H7004 (--entry), not from &H7001 (execute address), which lies in --data");
}

TEST(Trace, TheProgramsOwnEntryPoint) {
  Program p = program_at(0x7000, std::vector<std::uint8_t>(16, 0xF8));
  EXPECT_EQ(program_entry(p).source, EntrySource::First);
  p.has_start_record = true;
  p.start_record = 0x7008;
  EXPECT_EQ(program_entry(p).address, 0x7008);
  EXPECT_EQ(program_entry(p).source, EntrySource::StartRecord);
  p.has_execute = true;
  p.execute = 0x7004;
  EXPECT_EQ(program_entry(p).address, 0x7004);
  EXPECT_EQ(program_entry(p).source, EntrySource::Execute);
  // Addresses outside the program name no entry point.
  p.execute = 0x7010;
  p.start_record = 0x6FFF;
  EXPECT_EQ(program_entry(p).address, 0x7000);
}

TEST(Trace, AJumpIntoAnInstructionGetsAnEquatedLabel) {
  // LD $1,&H05; JR NZ into its last byte; LDW $2 with the address of its second; RTN;
  // and a word that only --tables writes with a label.
  const Program p = program_at(
      0x7000, {0x42, 0x01, 0x05, 0xB4, 0x82, 0xD1, 0x02, 0x01, 0x70, 0xF7, 0x00, 0x70, 0x02, 0x70});
  DisassemblyOptions options;
  options.tables = true;
  const Disassembly d = disassemble(p, options, forms());
  EXPECT_EQ(body(d.text),
            "        ORG     &H7000\n"
            "L7000:  LD      $1,&H05\n"
            "L7001:  EQU     L7000+1         ; inside the instruction above\n"
            "L7002:  EQU     L7000+2         ; a jump into the instruction above\n"
            "        JR      NZ,L7002\n"
            "        LDW     $2,L7001\n"
            "        RTN\n"
            "        DW      L7000,L7002\n");
  EXPECT_EQ(d.split, "traced from &H7000 (first address): 10 bytes of code, 4 bytes of data");
  EXPECT_EQ(assembled(d.text), p.bytes) << d.text;
  // The split is said in the opening comment, and not without tracing.
  EXPECT_NE(d.text.find("\n; traced from &H7000 (first address): 10 bytes of code"),
            std::string::npos);
  options.trace = false;
  const Disassembly plain = disassemble(p, options, forms());
  EXPECT_EQ(plain.text.find("; traced"), std::string::npos);
  EXPECT_NE(plain.text.find("JR      NZ,L7000+2"), std::string::npos);
  EXPECT_EQ(plain.split, "not traced (--no-trace): 13 bytes of code, 1 byte of data");
}

TEST(Trace, EntriesAndCodeRegionsAreChecked) {
  const Program p = program_at(0x7000, std::vector<std::uint8_t>(0x100, 0xF8));
  const std::vector<AddressRange> data = {{0x7010, 0x701F}};
  std::string message;
  EXPECT_TRUE(check_entry(p, 0x70FF, data, message));
  EXPECT_FALSE(check_entry(p, 0x7100, data, message));
  EXPECT_EQ(message, "--entry &H7100: outside the program (&H7000-&H70FF)");
  EXPECT_FALSE(check_entry(p, 0x7010, data, message));
  EXPECT_EQ(message, "--entry &H7010: inside --data &H7010-&H701F, which is never traced");
  std::vector<AddressRange> code = {{0x7030, 0x703F}, {0x7000, 0x700F}};
  EXPECT_TRUE(check_code_ranges(p, code, data, message));
  EXPECT_EQ(code[0].first, 0x7000);  // sorted
  code = {{0x7000, 0x7010}};
  EXPECT_FALSE(check_code_ranges(p, code, data, message));
  EXPECT_EQ(message, "--code &H7000-&H7010 overlaps --data &H7010-&H701F");
  code = {{0x7020, 0x7030}, {0x7030, 0x7040}};
  EXPECT_FALSE(check_code_ranges(p, code, data, message));
  EXPECT_EQ(message, "--code &H7030-&H7040 overlaps --code &H7020-&H7030");
  code = {{0x70F0, 0x7100}};
  EXPECT_FALSE(check_code_ranges(p, code, data, message));
  EXPECT_EQ(message, "--code &H70F0-&H7100: outside the program (&H7000-&H70FF)");
}

}  // namespace
}  // namespace hdas::dis
