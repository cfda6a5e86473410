// The committed docs/instructions.md read as a user reads it: every row of the template
// table stands in it exactly once, and every example line assembles, through the whole
// assembler, to the bytes shown beside it.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hd61700/forms.h"
#include "hd61700/templates.h"
#include "run_source.h"

namespace hdas {
namespace {

using testing_support::assemble;
using testing_support::read_file;

// One Markdown table with the headings it stands under. Tests tell the kinds apart by the first
// header cell, such as "Form" or "Directive", and read cells by column name, so columns after the
// first can be reordered.
struct Table {
  std::string section;     // the last "## " heading
  std::string subsection;  // the last "### " heading
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;

  // The cell of a column by its header, without code marks; empty when there is none.
  std::string cell(const std::vector<std::string>& row, std::string_view column) const {
    // Bounded by both lengths, because a row may have fewer cells than the header.
    for (std::size_t i = 0; i < header.size() && i < row.size(); ++i) {
      if (header[i] != column) continue;
      std::string text = row[i];
      std::erase(text, '`');
      return text;
    }
    return "";
  }
};

// Cuts a table line at its bars and trims spaces. Reading starts after the opening bar and a cell
// is stored when its closing bar comes, so "| a |  | b |" gives "a", "" and "b", and text after
// the last bar is dropped.
std::vector<std::string> split_cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] != '|') {
      cell += line[i];
      continue;
    }
    const std::size_t first = cell.find_first_not_of(' ');
    const std::size_t last = cell.find_last_not_of(' ');
    // A blank cell has no first character to find, and substr at npos would throw.
    cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    cell.clear();
  }
  return cells;
}

// Goes through the document line by line. A table is recognised only at its "|---" line, so the
// line before is kept to serve as the header; any line that is not a row ends the table.
std::vector<Table> read_tables() {
  std::istringstream text(read_file(HDAS_DOCS "/instructions.md"));
  std::vector<Table> tables;
  std::string section, subsection, line, previous;
  bool in_table = false;
  while (std::getline(text, line)) {
    // A new section clears the subsection, so that a table directly below it does not inherit the
    // last "### " heading.
    if (line.starts_with("## ")) section = line.substr(3), subsection.clear();
    if (line.starts_with("### ")) subsection = line.substr(4);
    if (line.starts_with("|---")) {
      tables.push_back({section, subsection, split_cells(previous), {}});
      in_table = true;
    } else if (in_table && line.starts_with("| ")) {
      tables.back().rows.push_back(split_cells(line));
    } else {
      in_table = false;
    }
    // Has to come last, after the "|---" check has used the old value.
    previous = line;
  }
  return tables;
}

// Reads hex numbers separated by blanks: "37 08 70" gives three bytes and empty text gives none.
// std::stoul throws on a word that is not a number.
std::vector<std::uint8_t> hex_bytes(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  std::istringstream in(text);
  for (std::string b; in >> b;)
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(b, nullptr, 16)));
  return bytes;
}

// A run without t.bin gives an empty string, the same as an empty image.
std::string image_of(const testing_support::RunResult& run) {
  const auto bin = run.files.find("t.bin");
  return bin == run.files.end() ? "" : bin->second;
}

// Built from iterators, so zero bytes are kept and the result compares directly with file
// contents.
std::string text_of(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Counts each pair of subsection and form in the document, then looks up each row of
// TemplateTable. The subsection has to be the mnemonic itself.
TEST(ReferenceDocument, EveryRowOnceUnderItsMnemonic) {
  std::map<std::pair<std::string, std::string>, int> listed;
  for (const Table& table : read_tables()) {
    if (table.header.empty() || table.header[0] != "Form") continue;
    for (const auto& row : table.rows) {
      std::string form = table.cell(row, "Form");
      // A lone dash is the document's way to write a form without operands; the key for it is
      // empty.
      if (form == "-") form.clear();
      ++listed[{table.subsection, form}];
    }
  }
  std::size_t found = 0;
  for (std::size_t i = 0; i < TemplateCount; ++i) {
    const auto at =
        listed.find({std::string(TemplateTable[i].name_view()), row_operands(i, Dialect::AI)});
    // Fatal, because the next line dereferences the iterator.
    ASSERT_NE(at, listed.end()) << "row " << i << " is missing";
    EXPECT_EQ(at->second, 1) << "row " << i;
    ++found;
  }
  // Each distinct key was found once, so equal sizes leave no room for a documented form without a
  // template.
  EXPECT_EQ(listed.size(), found);  // and nothing else
}

TEST(ReferenceDocument, EveryExampleGivesItsBytes) {
  std::size_t examples = 0;
  for (const Table& table : read_tables()) {
    // Directive examples depend on one another and are assembled as one program in the next test.
    if (table.header.empty() || table.header[0] == "Directive") continue;
    for (const auto& row : table.rows) {
      const std::string line = table.cell(row, "Example");
      if (line.empty()) continue;
      ++examples;
      Options options;
      options.raw_image = true;
      const std::string dialect = table.cell(row, "Dialect");
      // A table without a Dialect column gives an empty cell and so falls to AI.
      options.dialect = dialect == "EU" ? Dialect::EU : dialect == "KC" ? Dialect::KC : Dialect::AI;
      SCOPED_TRACE(table.section + " / " + table.subsection + ": " + line);
      // Each example is assembled alone at &H7000, so bytes that hold an address depend on this
      // origin.
      const testing_support::RunResult run = assemble(" ORG &H7000\n " + line + "\n", options);
      EXPECT_EQ(run.status, 0) << run.console;
      EXPECT_EQ(image_of(run), text_of(hex_bytes(table.cell(row, "Bytes"))));
    }
  }
  // Keeps the test from passing on a document whose examples were not found at all.
  EXPECT_GT(examples, TemplateCount);
}

// The directive examples make one program, with the two files they name.
TEST(ReferenceDocument, DirectiveExamplesAssembleInOrder) {
  const std::string included = "DEFS: EQU 1\n";
  const std::string data = "\xAA\x55";
  std::string source;
  std::string expected;
  for (const Table& table : read_tables()) {
    if (table.header.empty() || table.header[0] != "Directive") continue;
    for (const auto& row : table.rows) {
      source += " " + table.cell(row, "Example") + "\n";
      const std::string bytes = table.cell(row, "Bytes");
      // The cell for the included binary holds words in place of hex digits, and hex_bytes would
      // throw on them.
      expected += bytes == "the file's bytes" ? data : text_of(hex_bytes(bytes));
    }
  }
  // The program has to use the name data.bin, since that is the file created below.
  ASSERT_NE(source.find("#INCBIN (data.bin)"), std::string::npos);
  Options options;
  options.raw_image = true;
  // Included files are named from the current directory.
  const std::filesystem::path before = std::filesystem::current_path();
  const testing_support::RunResult run =
      assemble(source, options, {}, [&](const std::filesystem::path& dir) {
        // The temporary stream closes at the end of the statement, so the contents are written out
        // before assembly begins.
        std::ofstream(dir / "defs.inc", std::ios::binary) << included;
        std::ofstream(dir / "data.bin", std::ios::binary) << data;
        std::filesystem::current_path(dir);
      });
  std::filesystem::current_path(before);
  EXPECT_EQ(run.status, 0) << run.console << source;
  EXPECT_EQ(image_of(run), expected);
}

}  // namespace
}  // namespace hdas
