#include "output/relocation.h"

#include "common/format.h"
#include "hd61700/layouts.h"
#include "hd61700/templates.h"
#include "symbols/expression.h"

namespace hdas {
namespace {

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
  // Only an absolute address: JP and CAL, LDW and PRE with a 16-bit value. The rows with
  // one are the only rows of their opcodes, so the first byte tells.
  const RowRange rows = rows_with_opcode(statement.bytes[0]);
  if (rows.count == 0) return;
  const AddressOperand form = address_operand(TemplateTable[rows.first], scope.word_mode);
  if (form.use == AddressUse::None || form.relative || f.operand_count <= form.operand) return;
  std::string_view text = f.operand_text[form.operand + 1];
  if (form.operand >= 1) text.remove_prefix(1);
  if (!address_inside(text, scope, symbols, value)) return;
  // The word is read back from the encoded bytes, where the layout put them.
  const auto word =
      static_cast<std::uint16_t>(statement.bytes[form.low] | statement.bytes[form.high] << 8);
  entries.push_back({image_offset + form.low, target_offset(word, scope)});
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
