/*
 * Finds the words of encoded statements that hold program addresses, and writes them as a table of
 * DW lines. The table's calls run in the order create(), add() for each entry, complete(),
 * close(), because a running byte count feeds the closing line and the first line is filled in
 * last.
 */
#include "output/relocation.h"

#include "common/format.h"
#include "hd61700/layouts.h"
#include "hd61700/templates.h"

namespace hdas {
namespace {

// A value that statement processing found to use an Address symbol, when it lies inside
// the program.
bool inside(std::uint16_t value, const RelocationScope& scope) {
  return scope.start_address <= value && value < scope.program_end;
}

std::uint32_t target_offset(std::uint16_t target, const RelocationScope& scope) {
  // In word mode a start of &H1000 and a target of &H1010 differ by &H10 words, which gives the
  // byte offset &H20.
  const std::uint16_t words_or_bytes = static_cast<std::uint16_t>(target - scope.start_address);
  return scope.word_mode ? 2u * words_or_bytes : words_or_bytes;
}

}  // namespace

void find_relocation_entries(const Statement& statement, std::uint32_t image_offset,
                             const RelocationScope& scope, std::vector<RelocationEntry>& entries) {
  if (statement.kind == KindDw) {
    for (std::size_t j = 0; j < static_cast<std::size_t>(statement.fields.operand_count); ++j) {
      const auto value =
          static_cast<std::uint16_t>(statement.bytes[2 * j] | statement.bytes[2 * j + 1] << 8);
      // Both tests are needed: a plain constant may happen to fall within the program's range, and
      // an address symbol may lie outside it.
      if (statement.address_value(j) && inside(value, scope)) {
        entries.push_back(
            {image_offset + 2u * static_cast<std::uint32_t>(j), target_offset(value, scope)});
      }
    }
    return;
  }
  if (statement.kind != KindInstruction) return;
  // Only an absolute address: JP and CAL, LDW and PRE with a 16-bit value.
  const AddressOperand form =
      address_operand(TemplateTable[statement.template_index], scope.word_mode);
  // A relative operand is passed over, as it holds a distance and not an address.
  if (form.use == AddressUse::None || form.relative) return;
  const std::size_t operand = form.operand;
  if (!statement.address_value(operand) || !inside(statement.operand_value[operand], scope)) return;
  // The word is read back from the encoded bytes, where the layout put them.
  const auto word =
      static_cast<std::uint16_t>(statement.bytes[form.low] | statement.bytes[form.high] << 8);
  entries.push_back({image_offset + form.low, target_offset(word, scope)});
}

bool RelocationFile::create(const std::string& name) {
  if (!file_.create(name)) return false;
  // A placeholder for the execute offset. complete() overwrites it in place, so both lines must
  // have the same length, hence the four digits there.
  file_.write_text("DW &H0000\n");
  file_.write_text("DW &HFFFF\n");
  // The two opening words, two bytes each; every entry adds two more words.
  reloc_bytes_ = 4;
  return true;
}

void RelocationFile::add(const RelocationEntry& entry) {
  std::string line = "DW &H";
  append_hex(line, entry.word_offset & 0xFFFFu, 4);
  line += ",&H";
  append_hex(line, entry.target_offset & 0xFFFFu, 4);
  line += '\n';
  file_.write_text(line);
  reloc_bytes_ += 4;
}

void RelocationFile::complete(std::uint32_t program_bytes, std::uint32_t execute_offset) {
  std::string line;
  // The 2 counts this closing word itself. With three entries and a program of 100 bytes the sum
  // is 16 + 100 + 2 = 118, written as &H0076.
  append_format(line, "DW &H%04X\n", (reloc_bytes_ + program_bytes + 2) & 0xFFFFu);
  file_.write_text(line);
  line.clear();
  append_format(line, "DW &H%04X\n", execute_offset & 0xFFFFu);
  file_.rewrite_start(line);
}

}  // namespace hdas
