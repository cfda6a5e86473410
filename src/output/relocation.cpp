#include "output/relocation.h"

#include "common/format.h"
#include "symbols/expression.h"

namespace hdas {
namespace {

// Absolute-address instructions: which operand holds the address and where its low and
// high bytes stand in the encoded instruction. In word mode the three-byte forms are
// padded to four bytes with the high byte last.
struct AddressForm {
  int operand;  // 1 or 2; the second is read after its ","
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

// The value of an operand when it is an address inside the program.
bool address_inside(std::string_view text, const RelocationScope& scope, SymbolTable& symbols,
                    std::uint16_t& value) {
  ExprContext expr{symbols, 1};
  ExprKind kind;
  if (eval_expr(text, expr, kind, value) != Ok || expr.address_flag == 0) return false;
  return scope.start_address <= value && value < scope.program_end;
}

std::uint32_t target_offset(std::uint16_t target, const RelocationScope& scope) {
  const std::uint16_t words_or_bytes = static_cast<std::uint16_t>(target - scope.start_address);
  return scope.word_mode ? 2u * words_or_bytes : words_or_bytes;
}

}  // namespace

void find_relocation_entries(const Statement& statement, std::uint32_t image_offset,
                             const RelocationScope& scope, SymbolTable& symbols,
                             std::vector<RelocationEntry>& entries) {
  const Fields& f = statement.fields;
  std::uint16_t value = 0;
  if (statement.kind == KindDw) {
    for (int j = 0; j < f.operand_count; ++j) {
      std::string_view text = f.operand_text[j + 1];
      if (j >= 1) text.remove_prefix(1);
      if (address_inside(text, scope, symbols, value)) {
        entries.push_back({image_offset + 2u * j, target_offset(value, scope)});
      }
    }
    return;
  }
  if (statement.kind != KindInstruction) return;
  AddressForm form;
  if (!address_form(statement.bytes[0], form) || f.operand_count < form.operand) return;
  std::string_view text = f.operand_text[form.operand];
  if (form.operand == 2) text.remove_prefix(1);
  if (!address_inside(text, scope, symbols, value)) return;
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
