/*
 * Compares listing output character by character: single lines with their continuation lines,
 * error messages, the symbol map, the closing summary and page breaks. The line tests fill a
 * Statement by hand and have list_statement write it into a string, so no source is assembled. The
 * file tests drive a Listing that writes to a temporary file and to a console stream, and change
 * the ListingState between calls where a directive would matter. Console text can be read while
 * the listing is open, but reading the file closes it, so that comes after the last write.
 */
#include "output/listing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hdas {
namespace {

// A statement as statement processing leaves it: split fields, kind, address and bytes.
void make(Statement& s, std::string_view line, std::uint16_t kind, std::uint16_t address,
          std::vector<std::uint8_t> bytes = {}, std::uint32_t byte_count = 0) {
  // Tests reuse one Statement for several lines, so it is cleared before the new fields go in.
  s.clear(address);
  if (!line.empty()) {
    ASSERT_EQ(split_fields(line, s.fields), Ok) << line;
  }
  s.kind = kind;
  // The bytes go to the front of s.bytes without a check, so a case must not pass more than that
  // area holds.
  std::copy(bytes.begin(), bytes.end(), s.bytes.begin());
  // A byte_count of 0 means the number of bytes given. DS 10 passes 10 along with five bytes, and
  // the ORG case passes 16 with none, because there the count and the stored bytes differ.
  s.byte_count = byte_count != 0 ? byte_count : static_cast<std::uint32_t>(bytes.size());
}

// The statement's listing lines as the program writes them, with "\n" line ends.
std::string lines_of(int line_index, const Statement& s, bool tab, bool pad_comment) {
  std::string out;
  StringSink sink(out);
  list_statement(sink, line_index, s, {tab, pad_comment, "\n"});
  return out;
}

// One statement with its expected text in both styles. line_index counts from 0 while the listing
// counts from 1, so index 6 prints as 00007.
struct LineCase {
  std::string_view line;
  std::uint16_t kind;
  std::uint16_t address;
  std::vector<std::uint8_t> bytes;
  std::uint32_t byte_count;
  int line_index;
  std::string fixed;
  std::string tab;
};

// Several cases sit on a field's edge. ABCDEFGHIJKL: fills the 13 label columns exactly, and the
// 16-letter label pushes the rest of the line to the right. In the tab style LABEL6: has 7
// characters and gets a tab, while LABEL77: has 8 and gets none. #INCLUDE fills its 8 columns, so
// (x) follows at once, and 19 blanks bring those 11 columns to the 30 before the comment. DS 10
// shows its zeros as 4, 4 and 2 bytes on three lines.
TEST(ListingLine, FixedAndTabStyles) {
  const LineCase cases[] = {
      // The column example: 12 + 10 + 13 + 8 columns, then the operands, the comment at 66.
      {"DATA: DB 1,2,&H33 ;x",
       KindDb,
       0x7000,
       {1, 2, 0x33},
       0,
       6,
       "00007:7000  010233    DATA:        DB      1,2,&H33              ;x\n",
       "00007:7000  010233\tDATA:\tDB\t1,2,&H33\t\t;x\n"},
      {"", KindInstruction, 0, {}, 0, 2, "00003:0000            \n", "00003:0000  \t\t\n"},
      {" LD $1,$2",
       KindInstruction,
       0x1000,
       {1, 2, 3, 4},
       0,
       0,
       "00001:1000  01020304               LD      $1,$2\n",
       "00001:1000  01020304\t\tLD\t$1,$2\n"},
      // Five bytes: four on the line, the fifth on a continuation line; two tabs after the
      // slots in the tab style because 5 divided by 4 leaves 1.
      {"D: DB 1,2,3,4,5",
       KindDb,
       0x10,
       {1, 2, 3, 4, 5},
       0,
       9,
       "00010:0010  01020304  D:           DB      1,2,3,4,5\n            05      \n",
       "00010:0010  01020304\t\tD:\tDB\t1,2,3,4,5\n            05\t\t\n"},
      // DS shows zeros, never the bytes area.
      {" DS 10",
       KindDs,
       0x20,
       {9, 9, 9, 9, 9},
       10,
       0,
       "00001:0020  00000000               DS      10\n            00000000\n            0000    "
       "\n",
       "00001:0020  00000000\t\tDS\t10\n            00000000\t\n            0000\t\n"},
      // A later ORG skips a gap: no bytes, the new address.
      {" ORG &H100",
       KindOrg,
       0x100,
       {},
       16,
       4,
       "00005:0100                         ORG     &H100\n",
       "00005:0100  \t\t\tORG\t&H100\n"},
      {"ABCDEFGHIJKL: DB 1",
       KindDb,
       0,
       {1},
       0,
       0,
       "00001:0000  01        ABCDEFGHIJKL:DB      1\n",
       "00001:0000  01\t\tABCDEFGHIJKL:DB\t1\n"},
      {"ABCDEFGHIJKLMNOP: DB 1",
       KindDb,
       0,
       {1},
       0,
       0,
       "00001:0000  01        ABCDEFGHIJKLMNOP:DB      1\n",
       "00001:0000  01\t\tABCDEFGHIJKLMNOP:DB\t1\n"},
      {"LABEL77: DB 1",
       KindDb,
       0,
       {1},
       0,
       0,
       "00001:0000  01        LABEL77:     DB      1\n",
       "00001:0000  01\t\tLABEL77:DB\t1\n"},
      {"LABEL6: DB 1",
       KindDb,
       0,
       {1},
       0,
       0,
       "00001:0000  01        LABEL6:      DB      1\n",
       "00001:0000  01\t\tLABEL6:\tDB\t1\n"},
      // Label and comment without a mnemonic: the comment right after the label field.
      {"LOOP: ;wait",
       KindInstruction,
       0x7000,
       {},
       0,
       0,
       "00001:7000            LOOP:        ;wait\n",
       "00001:7000  \t\tLOOP:\t;wait\n"},
      {"; only a comment",
       KindInstruction,
       0,
       {},
       0,
       0,
       "00001:0000            ; only a comment\n",
       "00001:0000  \t\t; only a comment\n"},
      // Mnemonic and operands wider than 30 columns: the comment follows directly.
      {" DW 1111,2222,3333,4444,5555 ;c",
       KindDw,
       0,
       {},
       0,
       0,
       "00001:0000                         DW      1111,2222,3333,4444,5555;c\n",
       "00001:0000  \t\t\tDW\t1111,2222,3333,4444,5555;c\n"},
      {" #NOLIST",
       KindNolist,
       0,
       {},
       0,
       0,
       "00001:0000                         #NOLIST \n",
       "00001:0000  \t\t\t#NOLIST\t\n"},
      {" #INCLUDE (x) ;c",
       KindInclude,
       0,
       {},
       0,
       0,
       "00001:0000                         #INCLUDE(x)" + std::string(19, ' ') + ";c\n",
       "00001:0000  \t\t\t#INCLUDE(x)\t\t\t;c\n"},
  };
  for (const LineCase& c : cases) {
    Statement s;
    make(s, c.line, c.kind, c.address, c.bytes, c.byte_count);
    EXPECT_EQ(lines_of(c.line_index, s, false, true), c.fixed) << c.line;
    EXPECT_EQ(lines_of(c.line_index, s, true, true), c.tab) << c.line;
  }
}

// Only the gap before the comment goes: the 14 blanks that the padded form of this line has after
// &H33. The label, mnemonic and operand columns stay where they were.
TEST(ListingLine, ConsoleEchoDoesNotPadTheComment) {
  Statement s;
  make(s, "DATA: DB 1,2,&H33 ;x", KindDb, 0x7000, {1, 2, 0x33});
  EXPECT_EQ(lines_of(6, s, false, false),
            "00007:7000  010233    DATA:        DB      1,2,&H33;x\n");
}

TEST(ListingLine, IncbinBytesFollowAsDb) {
  Statement s;
  // No bytes are passed here, so byte_count starts at 0 and is set by hand below, together with
  // the data. The statement's own line shows no bytes; they follow in rows of four, each with a DB
  // text made from the values.
  make(s, "PIC: #INCBIN (pic.bin)", KindIncbin, 0x2000);
  std::vector<std::uint8_t> data = {1, 2, 3, 4, 5, 6};
  s.incbin_data = data;
  s.byte_count = 6;
  EXPECT_EQ(lines_of(0, s, false, true),
            "00001:2000            PIC:         #INCBIN (pic.bin)\n"
            "            01020304               DB      &H01,&H02,&H03,&H04\n"
            "            0506                   DB      &H05,&H06\n");
  EXPECT_EQ(lines_of(0, s, true, true),
            "00001:2000  \t\tPIC:\t#INCBIN\t(pic.bin)\n"
            "            01020304\t\tDB\t&H01,&H02,&H03,&H04\n"
            "            0506\t\tDB\t&H05,&H06\n");
  // Word mode rounds the count up; the byte beyond the data shows as 00.
  s.byte_count = 8;
  // Appends one byte of value 7, giving seven bytes against a count of 8. The last row therefore
  // reads 05060700, its final 00 coming from no data byte.
  data.resize(7, 7);
  // Assigned again because neither a copy nor a view taken before the resize would cover the
  // longer data.
  s.incbin_data = data;
  EXPECT_EQ(lines_of(0, s, false, true),
            "00001:2000            PIC:         #INCBIN (pic.bin)\n"
            "            01020304               DB      &H01,&H02,&H03,&H04\n"
            "            05060700               DB      &H05,&H06,&H07,&H00\n");
}

// The codes have gaps: 0, 2 and 34 give Unknown, although 3, 33 and 128 have messages. A lookup
// must therefore cope with a number that has no entry, both between the known ones and past them.
TEST(ErrorTable, Messages) {
  EXPECT_EQ(error_message(0), "Unknown");
  EXPECT_EQ(error_message(2), "Unknown");
  EXPECT_EQ(error_message(34), "Unknown");
  EXPECT_EQ(error_message(33), "Illegal [#rept] - [#endr]");
  EXPECT_EQ(error_message(29), "Macro Already Defined");
  EXPECT_EQ(error_message(32), "Illegal Macro Parameter");
  EXPECT_EQ(error_message(128), "Operation Type Mismatch");
  EXPECT_EQ(error_message(27), "Illegal Binary File Format");
  EXPECT_EQ(error_message(28), "Illegal Bitmap File Format");
  EXPECT_EQ(error_message(3), "Line Length is Too Long");
}

std::string read_file(const std::filesystem::path& path) {
  // Binary mode leaves each \r in place, since the expected texts spell out \r\n.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

class ListingFile : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests that run at the same time from writing
    // to one file.
    path_ = std::filesystem::temp_directory_path() /
            ("hdas-listing-" + std::to_string(getpid()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(file_.create(path_.string()));
    console_ = std::tmpfile();
  }
  void TearDown() override {
    std::fclose(console_);
    std::filesystem::remove(path_);
  }
  std::string contents() {
    // Closing comes first so that text still held in a buffer reaches the file before it is read
    // by name. Nothing can be listed after this call.
    EXPECT_TRUE(file_.close());
    return read_file(path_);
  }
  std::string console() {
    // The stream was last written to, and C requires a repositioning call such as this one between
    // writing and reading.
    std::rewind(console_);
    std::string text;
    for (int c; (c = std::fgetc(console_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

  std::filesystem::path path_;
  OutputFile file_;
  std::FILE* console_ = nullptr;
};

// The console echo and the listing file show the same lines (the console with LF line
// ends): an #INCBIN lists its bytes whatever their number.
TEST_F(ListingFile, ConsoleEchoShowsWhatTheFileHolds) {
  const ListingState state;
  Listing listing(file_, console_, false, "p.asm", state);
  Statement s;
  listing.console_echo = true;
  for (int size : {1, 2, 4, 5}) {
    make(s, "D: #INCBIN (d.bin)", KindIncbin, 0x2000);
    std::vector<std::uint8_t> data;
    for (int n = 1; n <= size; ++n) data.push_back(static_cast<std::uint8_t>(n));
    // data is local to one round, so the line has to be written before the round ends in case the
    // statement only refers to it.
    s.incbin_data = data;
    s.byte_count = static_cast<std::uint32_t>(size);
    listing.write_listing_line(size, s);
  }
  const std::string expected =
      "00002:2000            D:           #INCBIN (d.bin)\n"
      "            01                     DB      &H01\n"
      "00003:2000            D:           #INCBIN (d.bin)\n"
      "            0102                   DB      &H01,&H02\n"
      "00005:2000            D:           #INCBIN (d.bin)\n"
      "            01020304               DB      &H01,&H02,&H03,&H04\n"
      "00006:2000            D:           #INCBIN (d.bin)\n"
      "            01020304               DB      &H01,&H02,&H03,&H04\n"
      "            05                     DB      &H05\n";
  EXPECT_EQ(console(), expected);
  std::string file = contents();
  // The file ends its lines with \r\n and the console with \n; without the \r both must match the
  // same text.
  std::erase(file, '\r');
  EXPECT_EQ(file, expected);
}

// Symbols appear in the order of definition, two to a row, and an odd last one leaves its row
// ending at the bar. An address is marked A, a plain value is not.
TEST_F(ListingFile, MapOfOneTwoAndThreeSymbols) {
  const std::string header =
      "\r\nASSEMBLY COMPLETE, NO ERRORS FOUND\r\n"
      "\r\nHD61700 ASSEMBLER FOR DOS Rev 0.45 - MAP LIST OF [p.asm]\r\n"
      " LABEL           : ADDRESS(hex)  | LABEL           : ADDRESS(hex)\r\n"
      "-------------------------------------------------------------------\r\n";
  const std::string summary =
      "\r\n START ADDRESS   = 7000h\r\n END ADDRESS     = 7003h\r\n EXECUTE ADDRESS = 7001h\r\n";
  const ListingState state;
  Listing listing(file_, console_, false, "p.asm", state);
  SymbolTable symbols;
  symbols.define_symbol("START", 0x7000, SymbolKind::Address);
  symbols.define_symbol("SIZE", 16, SymbolKind::Value);
  symbols.define_symbol("ABCDEFGHIJKLMNOP", 0xFFFF, SymbolKind::Address);
  // The second address is the one after the last byte: 0x7004 is printed as END ADDRESS 7003h. The
  // start and execute addresses are printed as given.
  listing.write_listing_end(symbols, 0x7000, 0x7004, 0x7001);
  EXPECT_EQ(contents(),
            header +
                " START           :   7000h     A | SIZE            :   0010h       \r\n"
                " ABCDEFGHIJKLMNOP:   FFFFh     A |\r\n" +
                summary);
}

// The end address 0 less one wraps round in 16 bits, so an empty program at 0 shows FFFFh. Without
// symbols the map's title and column heads are left out as well.
TEST_F(ListingFile, NoMapWithoutSymbolsAndAnEmptyProgramEndsAtFFFF) {
  const ListingState state;
  Listing listing(file_, console_, true, "e.asm", state);
  SymbolTable symbols;
  listing.write_listing_end(symbols, 0, 0, 0);
  EXPECT_EQ(
      contents(),
      "\r\nASSEMBLY COMPLETE, NO ERRORS FOUND\r\n"
      "\r\n START ADDRESS   = 0000h\r\n END ADDRESS     = FFFFh\r\n EXECUTE ADDRESS = 0000h\r\n");
}

TEST_F(ListingFile, NolistEjectAndErrorLines) {
  // The expected text depends on changes made to state after listing was built, so the two have to
  // share it and state must outlive listing.
  ListingState state;
  Listing listing(file_, console_, false, "p.asm", state);
  Statement s;
  listing.write_listing_header();
  make(s, " #NOLIST", KindNolist, 0);
  // Set before the line is written, so the #NOLIST line is itself suppressed. In the same way the
  // flag is cleared before #LIST is written, and that line does appear.
  state.nolist_active = true;
  listing.write_listing_line(0, s);  // not listed
  make(s, " #EJECT", KindEject, 0);
  ++state.eject_count;
  listing.write_listing_line(1, s);  // not listed, the eject stays pending
  make(s, " #EJECT", KindEject, 0);
  ++state.eject_count;
  listing.write_listing_line(2, s);  // two pending ejects break the page once
  make(s, " #LIST", KindList, 0);
  state.nolist_active = false;
  // The first line listed again. The page break follows it, so the form feed and the new header
  // stand between #LIST and NOP.
  listing.write_listing_line(3, s);
  make(s, " NOP", KindInstruction, 0);
  listing.write_listing_line(4, s);  // the eject was taken
  make(s, " DB 300", KindDb, 0);
  state.nolist_active = true;
  // Index 5 is reported as LINE:6, the code is padded to three digits, and the statement's line
  // goes ahead of the message. Both reach the console although console_echo was not switched on in
  // this test.
  listing.report_error(5, OperandRangeOver, s);  // listed under #NOLIST too
  EXPECT_EQ(contents(),
            "HD61700 ASSEMBLER FOR DOS Rev 0.45 - ASSEMBLY LIST OF [p.asm]\r\n"
            "00004:0000                         #LIST   \r\n"
            "\fHD61700 ASSEMBLER FOR DOS Rev 0.45 - ASSEMBLY LIST OF [p.asm]\r\n"
            "00005:0000                         NOP     \r\n"
            "00006:0000                         DB      300\r\n"
            "LINE:6 ERROR CODE:017 Operand Range Over\r\n");
  // The console holds the error alone; the header and the ordinary lines went to the file only.
  EXPECT_EQ(console(),
            "00006:0000                         DB      300\n"
            "LINE:6 ERROR CODE:017 Operand Range Over\n");
}

}  // namespace
}  // namespace hdas
