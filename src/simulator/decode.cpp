/*
 * Turns four bytes into an Instruction and an Instruction back into text, using the disassembler's
 * decoder and the template table. Decoding tries the bytes as they are, then once more with
 * changed count bits; both tries pass through one filter that replaces a signed jump offset by its
 * target. Writing undoes that replacement before it asks for the text, then puts names in place of
 * hex addresses. The row number kept in Instruction ties both directions to the same table entry.
 */
#include "simulator/decode.h"

#include <algorithm>

#include "common/format.h"
#include "disassembler/decoder.h"
#include "disassembler/instruction_text.h"
#include "disassembler/labels.h"
#include "hd61700/forms.h"
#include "hd61700/layouts.h"
#include "hd61700/operand_class.h"
#include "hd61700/templates.h"

namespace hdas::sim {
namespace {

// The operand of a relative jump (JR's own, or a row's ",JR" tail).
std::size_t jump_operand(const InsnTemplate& row) {
  return address_operand(row, false).operand;
}

bool has_count(const InsnTemplate& row) {
  return std::find(row.operands.begin(), row.operands.end(), operand_class::Count) !=
         row.operands.end();
}

std::optional<Instruction> accepted(const dis::Decoded& d, std::uint16_t address) {
  const bool instruction = d.status == dis::DecodeStatus::Instruction;
  // A jump the decoder marks unreachable passes too, but with assembled_form false, so text()
  // spells it plainly.
  if (!instruction && !d.unreachable_jump) return std::nullopt;
  const InsnTemplate& row = TemplateTable[d.row];
  Instruction out;
  out.address = address;
  out.row = d.row;
  out.values = d.values;
  out.length = row.length;
  out.jr_sign = d.jr_sign;
  out.assembled_form = instruction;
  if (d.jr_sign != 0) {
    // The offset itself: counted from the jump byte, the instruction's last.
    const std::size_t k = jump_operand(row);
    // With address 0x1000, length 2 and offset 5 the base is 0x1001, so sign 1 gives 0x1006 and
    // sign 2 gives 0x0FFC. The casts wrap the target at either end of memory.
    const auto base = static_cast<std::uint16_t>(address + row.length - 1);
    out.values[k] =
        static_cast<std::uint16_t>(d.jr_sign == 2 ? base - d.values[k] : base + d.values[k]);
  }
  return out;
}

}  // namespace

std::optional<Instruction> decode_instruction(const std::array<std::uint8_t, 4>& bytes,
                                              std::uint16_t address) {
  const dis::Decoded d = dis::decode(bytes, address, false);
  if (auto found = accepted(d, address)) return found;
  if (!d.has_row || (bytes[2] & 0xE0) != 0) return std::nullopt;
  // A byte count of 1 (count bits 000): the assembler writes 2 to 8 only, so the decoder
  // refuses it; read as count 2 and set back.
  std::array<std::uint8_t, 4> as_two = bytes;
  as_two[2] |= 0x20;
  std::optional<Instruction> found = accepted(dis::decode(as_two, address, false), address);
  // The changed bits may also make a row without a byte count readable; that is no count of 1, so
  // it is refused.
  if (!found || !has_count(TemplateTable[found->row])) return std::nullopt;
  const InsnTemplate& row = TemplateTable[found->row];
  for (std::size_t k = 0; k < 4; ++k) {
    if (row.operands[k] == operand_class::Count) found->values[k] = 1;
  }
  found->assembled_form = false;
  return found;
}

std::string_view row_name(std::uint16_t row) {
  return TemplateTable[row].name_view();
}

std::array<std::uint16_t, 4> row_operands(std::uint16_t row) {
  return TemplateTable[row].operands;
}

struct InstructionWriter::Texts {
  // Members are built in this order, and texts is constructed from forms, so forms must stay
  // first.
  InstructionForms forms{Dialect::AI};
  dis::InstructionTexts texts{forms, Dialect::AI};
};

InstructionWriter::InstructionWriter() : texts_(std::make_unique<Texts>()) {}
// Defined here because unique_ptr needs the complete Texts to delete it.
InstructionWriter::~InstructionWriter() = default;

std::string InstructionWriter::text(const Instruction& instruction, const AddressNames& names) {
  dis::Decoded d;
  d.status = dis::DecodeStatus::Instruction;
  d.row = instruction.row;
  d.has_row = true;
  d.values = instruction.values;
  d.jr_sign = instruction.jr_sign;
  d.size = instruction.length;
  const InsnTemplate& row = TemplateTable[instruction.row];
  if (instruction.jr_sign != 0) {
    const std::size_t k = jump_operand(row);
    const auto base = static_cast<std::uint16_t>(instruction.address + row.length - 1);
    const std::uint16_t target = instruction.values[k];
    // The inverse of accepted(): target 0x1006 with base 0x1001 gives offset 5 again.
    d.values[k] =
        static_cast<std::uint16_t>(instruction.jr_sign == 2 ? base - target : target - base);
  }
  const std::optional<dis::InstructionText> spelling =
      instruction.assembled_form ? texts_->texts.text(d, true) : std::nullopt;
  // The plain text is returned as it is, without names.
  if (!spelling) return texts_->texts.plain_text(d);
  RowLine line = texts_->texts.line(d, *spelling);
  for (std::size_t k = 0; k < line.operands.size(); ++k) {
    if (dis::target_use(d, k) == dis::TargetUse::None) continue;
    const std::uint16_t target = d.values[k];
    // The binary search relies on names being sorted by address; among equal addresses it finds
    // the first.
    const auto named = std::lower_bound(names.begin(), names.end(), target,
                                        [](const std::pair<std::uint16_t, std::string>& n,
                                           std::uint16_t a) { return n.first < a; });
    const std::string number = hex_number(target, 4);
    std::string& operand = line.operands[k];
    // Only the trailing hex digits are replaced, so whatever stands before them in the operand
    // stays. An operand that does not end in this number is left alone.
    if (named != names.end() && named->first == target && operand.ends_with(number)) {
      operand.replace(operand.size() - number.size(), number.size(), named->second);
    }
  }
  return line.text();
}

}  // namespace hdas::sim
