/*
 * Checks which words of a program are listed as addresses to adjust, and the text of the file that
 * holds the list. The fixture defines four symbols, and find turns one source line and its encoded
 * bytes into a statement, runs find_relocation_entries for a program from 0x7000 up to 0x7020, and
 * returns offset pairs. The last test writes a relocation file and compares it whole.
 */
#include "output/relocation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace hdas {
namespace {

// word is the place of the address in the image and target is the distance of the addressed point
// from the program start. The defaulted comparison lets whole vectors be compared.
struct Found {
  std::uint32_t word, target;
  bool operator==(const Found&) const = default;
};

class Relocation : public testing::Test {
 protected:
  void SetUp() override {
    symbols.define_symbol("L1", 0x7008, SymbolKind::Address);
    symbols.define_symbol("L2", 0x700C, SymbolKind::Address);
    symbols.define_symbol("FAR", 0x8000, SymbolKind::Address);
    // Its number lies inside the program, but it is a Value and not an Address, so it must give no
    // entry.
    symbols.define_symbol("ROM", 0x7004, SymbolKind::Value);
  }

  std::vector<Found> find(std::string_view line, std::uint16_t kind,
                          std::vector<std::uint8_t> bytes, std::uint32_t image_offset,
                          bool word_mode = false) {
    Statement s;
    s.clear(0);
    EXPECT_EQ(split_fields(line, s.fields), Ok);
    s.kind = kind;
    // The copy does not check the size, so bytes must fit into the statement's buffer.
    std::copy(bytes.begin(), bytes.end(), s.bytes.begin());
    s.byte_count = static_cast<std::uint32_t>(bytes.size());
    std::vector<RelocationEntry> entries;
    find_relocation_entries(s, image_offset, {0x7000, 0x7020, word_mode}, symbols, entries);
    std::vector<Found> found;
    for (const auto& e : entries) found.push_back({e.word_offset, e.target_offset});
    return found;
  }

  SymbolTable symbols;
};

TEST_F(Relocation, DwOperandsThatAreAddressesInsideTheProgram) {
  // Each operand takes two bytes: L1 is at 0x10, the plain 5 at 0x12 and L2 at 0x14.
  EXPECT_EQ(find(" DW L1,5,L2", KindDw, {8, 0x70, 5, 0, 0xC, 0x70}, 0x10),
            (std::vector<Found>{{0x10, 8}, {0x14, 0xC}}));
  // L1+&H18 is 0x7020, the first address past the end, and L1-9 is 0x6FFF, just below the start.
  EXPECT_EQ(find(" DW ROM,FAR,L1+&H18,L1-9", KindDw, {}, 0), std::vector<Found>{});
  // 0x701F is the last address inside. No bytes are given, so for DW the entry comes from the
  // operand and not from the encoding.
  EXPECT_EQ(find(" DW L1+&H17", KindDw, {}, 0), (std::vector<Found>{{0, 0x1F}}));
}

TEST_F(Relocation, AbsoluteInstructionsReadTheEncodedWord) {
  EXPECT_EQ(find(" JP L1", KindInstruction, {0x37, 0x08, 0x70}, 0), (std::vector<Found>{{1, 8}}));
  // The address follows the one-byte opcode, so image offset 4 puts it at 5.
  EXPECT_EQ(find(" CAL NZ,L2", KindInstruction, {0x71, 0x0C, 0x70}, 4),
            (std::vector<Found>{{5, 0xC}}));
  // Here a register byte comes before the address: 8 + 2 = 10.
  EXPECT_EQ(find(" LDW $2,L1", KindInstruction, {0xD1, 0x02, 0x08, 0x70}, 8),
            (std::vector<Found>{{10, 8}}));
  EXPECT_EQ(find(" PRE IX,L2", KindInstruction, {0xD6, 0x00, 0x0C, 0x70}, 0),
            (std::vector<Found>{{2, 0xC}}));
  EXPECT_EQ(find(" JP ROM", KindInstruction, {0x37, 0x04, 0x70}, 0), std::vector<Found>{});
  // The bytes are those of JP L1, but the operand is a plain number, so nothing is listed.
  EXPECT_EQ(find(" JP &H7008", KindInstruction, {0x37, 0x08, 0x70}, 0), std::vector<Found>{});
  // A relative jump holds a distance, which stays right when the program moves.
  EXPECT_EQ(find(" JR L1", KindInstruction, {0xB7, 0x05}, 0), std::vector<Found>{});
}

TEST_F(Relocation, WordModeCountsBytesOfTheImage) {
  // The padded jump keeps its high byte last; the target is twice the word distance.
  EXPECT_EQ(find(" JP L1", KindInstruction, {0x37, 0x08, 0x00, 0x70}, 6, true),
            (std::vector<Found>{{7, 16}}));
  // Two DW statements at consecutive words never name the same word twice.
  std::vector<Found> all = find(" DW L1,L2", KindDw, {}, 0, true);
  // Offset 4 is where the first statement's two words end.
  const std::vector<Found> next = find(" DW L2,L1", KindDw, {}, 4, true);
  all.insert(all.end(), next.begin(), next.end());
  EXPECT_EQ(all, (std::vector<Found>{{0, 16}, {2, 24}, {4, 24}, {6, 16}}));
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
