#include "output/relocation.h"

#include "common/format.h"

namespace hdas {
namespace {

// Absolute-address instructions: which operand holds the address and where its low and
// high bytes stand in the encoded instruction. In word mode the three-byte forms are
// padded to four bytes with the high byte last.
struct AddressForm {
  int operand;  // 1 or 2
  int low_byte;
  int high_byte;
  int high_byte_word_mode;
};

bool address_form(std::uint8_t opcode, AddressForm& form) {
  if ((opcode >= 0x30 && opcode <= 0x36) || (opcode >= 0x70 && opcode <= 0x76)) {
    form = {2, 1, 2, 3};  // JP, CAL with a condition
  } else if (opcode == 0x37 || opcode == 0x77) {
    form = {1, 1, 2, 3};  // JP, CAL
  } else if (opcode == 0xD1 || opcode == 0xD6 || opcode == 0xD7) {
    form = {2, 2, 3, 3};  // LDW, PRE with a 16-bit value
  } else {
    return false;
  }
  return true;
}

// A value that statement processing found to use an Address symbol, when it lies inside
// the program.
bool inside(std::uint16_t value, const RelocationScope& scope) {
  return scope.start_address <= value && value < scope.program_end;
}

std::uint32_t target_offset(std::uint16_t target, const RelocationScope& scope) {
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
      if (statement.address_value(j) && inside(value, scope)) {
        entries.push_back(
            {image_offset + 2u * static_cast<std::uint32_t>(j), target_offset(value, scope)});
      }
    }
    return;
  }
  if (statement.kind != KindInstruction) return;
  AddressForm form;
  if (!address_form(statement.bytes[0], form)) return;
  const auto operand = static_cast<std::size_t>(form.operand - 1);
  if (!statement.address_value(operand) || !inside(statement.operand_value[operand], scope)) return;
  // The word is read back from the encoded bytes, where the layout put them.
  const int high = scope.word_mode ? form.high_byte_word_mode : form.high_byte;
  const auto word =
      static_cast<std::uint16_t>(statement.bytes[form.low_byte] | statement.bytes[high] << 8);
  entries.push_back({image_offset + form.low_byte, target_offset(word, scope)});
}

bool RelocationFile::create(const std::string& name) {
  if (!file_.create(name)) return false;
  file_.write_text("DW &H0000\n");
  file_.write_text("DW &HFFFF\n");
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
  append_format(line, "DW &H%04X\n", (reloc_bytes_ + program_bytes + 2) & 0xFFFFu);
  file_.write_text(line);
  line.clear();
  append_format(line, "DW &H%04X\n", execute_offset & 0xFFFFu);
  file_.rewrite_start(line);
}

}  // namespace hdas
