// The decoder and the encoder as each other's test: bytes -> source -> bytes, through the
// whole assembler. Every row of the table in each dialect, in byte and in word mode; full
// 64 KiB images of random bytes and of random instructions (fixed seeds). Each with
// tracing and without.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "disassembler/decoder.h"
#include "disassembler/disassembler.h"
#include "disassembler/instruction_text.h"
#include "hd61700/encoder.h"
#include "hd61700/forms.h"
#include "hd61700/operand_kind.h"
#include "hd61700/selection.h"
#include "hd61700/templates.h"
#include "run_source.h"

namespace hdas::dis {
namespace {

// Built on first use and then shared by the tests in this file, so the tables are not built again
// for each parameter.
const InstructionForms& forms() {
  static const InstructionForms built;
  return built;
}

// Runs the assembler for a bare memory image and returns the bytes of t.bin. A failed run is
// reported with its console text but does not stop the caller. If there is no image the result is
// empty, so the caller's comparison fails as well.
std::vector<std::uint8_t> assemble_image(const std::string& source, bool word_mode) {
  Options options;
  options.raw_image = true;
  options.word_mode = word_mode;
  const testing_support::RunResult run = testing_support::assemble(source, options);
  EXPECT_EQ(run.status, 0) << run.console;
  const auto image = run.files.find("t.bin");
  if (image == run.files.end()) return {};
  return {image->second.begin(), image->second.end()};
}

// `origin` is an address, not a byte offset: in word mode one address covers two bytes.
Program program_of(std::vector<std::uint8_t> bytes, std::uint16_t origin, bool word_mode) {
  Program p;
  p.bytes = std::move(bytes);
  p.origin = origin;
  p.word_mode = word_mode;
  return p;
}

// The DB statements (the mnemonic field is eight wide; "DB" among the bytes of an
// --addresses comment is not one).
std::size_t db_lines(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(" DB      &H", at)) != std::string::npos; ++at) ++n;
  return n;
}

// AI gets no directive, so its sources rely on the dialect in which the assembler starts.
std::string dialect_directive(Dialect dialect) {
  return dialect == Dialect::KC ? "#KC\n" : dialect == Dialect::EU ? "#EU\n" : "";
}

// --- Every row ----------------------------------------------------------------------

struct RowCase {
  Dialect dialect;
  bool word_mode;
};

// GoogleTest needs a unique name for each parameter; the dialect and the mode together give one.
std::string row_case_name(const testing::TestParamInfo<RowCase>& info) {
  return std::string(dialect_name(info.param.dialect)) + (info.param.word_mode ? "_word" : "_byte");
}

class EveryRow : public testing::TestWithParam<RowCase> {};

// Operand values of a line of the row at `address`: a plain one (registers $1, $2 ...,
// small values, a jump forward) and one at the edges ($31, $30, $0 under LEVEL 0, the
// largest values, a jump back).
std::array<std::uint16_t, 4> row_values(const InsnTemplate& row, bool edges,
                                        std::uint16_t address) {
  static constexpr std::uint16_t EdgeRegisters[3] = {31, 30, 0};
  std::array<std::uint16_t, 4> values{};
  for (std::size_t k = 0; k < 4; ++k) {
    if (register_operand(row, k)) {
      values[k] = edges ? EdgeRegisters[k % 3] : static_cast<std::uint16_t>(k + 1);
      continue;
    }
    switch (operand_kind(row, k)) {
      case OperandKind::Count:
        values[k] = edges ? 8 : 4;
        break;
      case OperandKind::Imm5:
        values[k] = edges ? 31 : 3;
        break;
      case OperandKind::Jump:
        values[k] = static_cast<std::uint16_t>(edges ? address - 9 : address + 9);
        break;
      case OperandKind::Imm8:
      case OperandKind::IndexDisplacement:
        values[k] = edges ? 0xFF : static_cast<std::uint16_t>(0x10 + k);
        break;
      case OperandKind::Imm16:
        values[k] = edges ? 0xFFFF : 0x1234;
        break;
      case OperandKind::Register:
      case OperandKind::Indirect:
      case OperandKind::IndexRegister:
        // $SX and the like: the register they name.
        values[k] = static_cast<std::uint16_t>(specific_number(row.operands[k]));
        break;
      case OperandKind::None:
      case OperandKind::SpecialRegister:
      case OperandKind::Condition:
        break;
    }
  }
  return values;
}

TEST_P(EveryRow, DecodesToItselfAndAssemblesBack) {
  const auto [dialect, word_mode] = GetParam();
  constexpr std::uint16_t Origin = 0x0100;
  std::string source = dialect_directive(dialect) + " ORG &H0100\n";
  struct Placed {
    std::uint16_t address;
    std::uint16_t row;
    bool level1;
  };
  std::vector<Placed> placed;
  std::uint16_t address = Origin;
  for (std::uint16_t r = 0; r < TemplateCount; ++r) {
    const InsnTemplate& row = TemplateTable[r];
    const auto spellings = forms().spellings(r, dialect);
    ASSERT_FALSE(spellings.empty()) << "row " << r;
    for (const bool edges : {false, true}) {
      const RowLine line = spelling_line(r, spellings[0], dialect, row_values(row, edges, address));
      const auto selected =
          select_row(line.mnemonic, line.operands, line.count_in_parentheses, dialect, !edges);
      ASSERT_TRUE(selected && selected->row == r) << line.text() << " is no line of row " << r;
      source += edges ? " LEVEL 0\n " + line.text() + "\n LEVEL 1\n" : " " + line.text() + "\n";
      placed.push_back({address, r, !edges});
      address = static_cast<std::uint16_t>(address + image_length(row.length, word_mode) /
                                                         (word_mode ? 2 : 1));
    }
  }
  const Program program = program_of(assemble_image(source, word_mode), Origin, word_mode);
  ASSERT_EQ(program.end(), address);

  InstructionTexts texts(forms(), dialect);
  for (const Placed& p : placed) {
    const Decoded d =
        decode(std::span(program.bytes).subspan(program.offset(p.address)), p.address, word_mode);
    ASSERT_EQ(d.status, DecodeStatus::Instruction) << "row " << p.row;
    EXPECT_EQ(d.row, p.row);
    EXPECT_EQ(d.size, image_length(TemplateTable[p.row].length, word_mode));
    const auto text = texts.text(d, p.level1);
    ASSERT_TRUE(text) << "row " << p.row;
  }
  // Every byte decoded, without tracing, and with tracing told that all of it is code;
  // with $SX where it is and with $31 where that gives the same bytes.
  for (const bool trace : {false, true}) {
    DisassemblyOptions options;
    options.dialect = dialect;
    options.trace = trace;
    options.specific = !trace;
    if (trace) options.code = {{Origin, static_cast<std::uint16_t>(address - 1)}};
    const std::string text = disassemble(program, options, forms()).text;
    EXPECT_EQ(db_lines(text), 0u);
    EXPECT_NE(text.find("LEVEL   0"), std::string::npos);
    EXPECT_EQ(assemble_image(text, word_mode), program.bytes) << text.substr(0, 2000);
  }
}

INSTANTIATE_TEST_SUITE_P(Dialects, EveryRow,
                         testing::Values(RowCase{Dialect::AI, false}, RowCase{Dialect::AI, true},
                                         RowCase{Dialect::KC, false}, RowCase{Dialect::KC, true},
                                         RowCase{Dialect::EU, false}, RowCase{Dialect::EU, true}),
                         row_case_name);

// --- Full images --------------------------------------------------------------------

struct ImageCase {
  unsigned seed;
  bool word_mode;
  bool instructions;  // random instructions that all decode, rather than random bytes
};

std::string image_case_name(const testing::TestParamInfo<ImageCase>& info) {
  return (info.param.instructions ? "instructions_" : "bytes_") + std::to_string(info.param.seed) +
         (info.param.word_mode ? "_word" : "");
}

// The seed ranges do not overlap, which keeps both the images and the test names distinct: 100 +
// 20 + 10 + 5 = 135 images.
std::vector<ImageCase> image_cases() {
  std::vector<ImageCase> cases;
  for (unsigned seed = 0; seed < 100; ++seed) cases.push_back({seed, false, false});
  for (unsigned seed = 100; seed < 120; ++seed) cases.push_back({seed, true, false});
  for (unsigned seed = 200; seed < 210; ++seed) cases.push_back({seed, false, true});
  for (unsigned seed = 210; seed < 215; ++seed) cases.push_back({seed, true, true});
  return cases;
}

// In bytes, for both modes. In word mode that is only 0x8000 addresses, which is why addresses for
// both modes are kept below 0x8000 further down.
constexpr std::size_t ImageSize = 0x10000;

// Random rows with random operand values, each encoded where it stands; jumps reach up to
// 100 addresses either way, 16-bit operands often point into the image.
std::vector<std::uint8_t> instruction_stream(std::mt19937& random, bool word_mode) {
  std::vector<std::uint8_t> image;
  const std::uint16_t nop = rows_with_opcode(0xF8).first;
  while (image.size() < ImageSize) {
    std::uint16_t r = static_cast<std::uint16_t>(random() % TemplateCount);
    std::uint32_t length = image_length(TemplateTable[r].length, word_mode);
    if (image.size() + length > ImageSize) {
      r = nop;
      length = image_length(1, word_mode);
    }
    const InsnTemplate& row = TemplateTable[r];
    const auto address = static_cast<std::uint16_t>(word_mode ? image.size() / 2 : image.size());
    EncodeRequest request;
    request.template_index = r;
    request.address = address;
    request.byte_count = length;
    request.word_mode = word_mode;
    for (std::size_t k = 0; k < 4; ++k) {
      std::uint16_t& v = request.values[k];
      const OperandKind kind = operand_kind(row, k);
      if (register_operand(row, k)) {
        v = static_cast<std::uint16_t>(random() % 32);
      } else if (kind == OperandKind::Jump) {
        v = static_cast<std::uint16_t>(address + static_cast<int>(random() % 201) - 100);
      } else if (kind == OperandKind::Imm16) {
        v = static_cast<std::uint16_t>(random() % 2 ? random()
                                                    : random() % (word_mode ? 0x8000 : 0x10000));
      } else if (kind == OperandKind::Imm8 || kind == OperandKind::IndexDisplacement) {
        v = static_cast<std::uint16_t>(random() % 256);
      } else if (kind == OperandKind::Imm5) {
        v = static_cast<std::uint16_t>(random() % 32);
      } else if (kind == OperandKind::Count) {
        v = static_cast<std::uint16_t>(2 + random() % 7);
      }
    }
    std::array<std::uint8_t, 256> bytes{};
    if (encode_row(row, request, bytes) != Ok) continue;  // a jump too far: another row
    image.insert(image.end(), bytes.begin(), bytes.begin() + length);
  }
  return image;
}

class FullImage : public testing::TestWithParam<ImageCase> {};

TEST_P(FullImage, AssemblesBackToTheSameImage) {
  const ImageCase c = GetParam();
  std::mt19937 random(c.seed);
  std::vector<std::uint8_t> bytes;
  if (c.instructions) {
    bytes = instruction_stream(random, c.word_mode);
  } else {
    bytes.resize(ImageSize);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
  }
  const Program program = program_of(bytes, 0, c.word_mode);

  // The options vary with the seed, so that each meets every kind of image.
  DisassemblyOptions options;
  options.trace = false;
  options.dialect = Dialects[c.seed % 3];
  options.addresses = c.seed % 4 == 1;
  options.data_labels = c.seed % 5 != 2;
  if (c.seed % 6 == 3) {
    options.data = {{0x2000, 0x20FF}, {0x7FF0, 0x7FFF}};
    std::string message;
    ASSERT_TRUE(check_data_ranges(program, options.data, message)) << message;
  }
  if (c.seed % 7 == 4) {
    // Names of every kind: one at an instruction, one that a generated name would take,
    // one that cannot be a label, and names for random addresses.
    options.symbols = {{"START_HERE", 0x0000, 1}, {"L0100", 0x0010, 2}, {"NZ", 0x0020, 3}};
    for (int n = 0; n < 50; ++n) {
      options.symbols.push_back(
          {"S" + std::to_string(n), static_cast<std::uint16_t>(random() % 0x8000), 4u + n});
    }
  }
  const auto same_image = [&](const std::string& text) {
    const std::vector<std::uint8_t> back = assemble_image(text, c.word_mode);
    ASSERT_EQ(back.size(), bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      ASSERT_EQ(back[i], bytes[i]) << "at offset " << i;
    }
  };
  const Disassembly result = disassemble(program, options, forms());
  if (c.instructions && options.data.empty()) {
    EXPECT_EQ(db_lines(result.text), 0u);
  }
  same_image(result.text);

  // Traced: data wherever the flow does not go; entry points, a --code region, tables
  // and the register spelling as the seed has them.
  options.trace = true;
  options.tables = c.seed % 2 == 0;
  options.specific = c.seed % 3 == 1;
  for (int n = 0; n < 20; ++n) {
    const auto entry = static_cast<std::uint16_t>(random() % (c.word_mode ? 0x8000 : 0x10000));
    std::string message;
    if (check_entry(program, entry, options.data, message)) options.entries.push_back(entry);
  }
  if (c.seed % 4 == 2) {
    options.code = {{0x4000, 0x40FF}};
    std::string message;
    ASSERT_TRUE(check_code_ranges(program, options.code, options.data, message)) << message;
  }
  const Disassembly traced = disassemble(program, options, forms());
  same_image(traced.text);
  if (HasFailure()) ADD_FAILURE() << "traced: " << traced.split;
}

INSTANTIATE_TEST_SUITE_P(Seeds, FullImage, testing::ValuesIn(image_cases()), image_case_name);

}  // namespace
}  // namespace hdas::dis
