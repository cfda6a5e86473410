/*
 * Cuts the image into units in one straight pass, without following jumps, and explains the bytes
 * that became no instruction. In split_into_units() the size of each unit sets where the next
 * begins, while an index moves along the sorted data regions. The decoder's findings stay in the
 * unit, and undecoded_note() later turns them into words.
 */
#include "disassembler/units.h"

#include <algorithm>

#include "common/format.h"
#include "hd61700/templates.h"

namespace hdas::dis {
namespace {

std::string byte_list(std::span<const std::uint8_t> bytes) {
  std::string out;
  for (const std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += hex_text(b, 2);
  }
  return out;
}

// The longest instruction of an opcode, in the image.
std::size_t longest(std::uint8_t opcode, bool word_mode) {
  // Starts at 1 so that an opcode without rows still has its own byte shown.
  std::size_t out = 1;
  const RowRange rows = rows_with_opcode(opcode);
  for (std::uint16_t r = rows.first; r < rows.first + rows.count; ++r) {
    out = std::max<std::size_t>(out, image_length(TemplateTable[r].length, word_mode));
  }
  return out;
}

}  // namespace

std::vector<Unit> split_into_units(const Program& program, std::span<const AddressRange> data,
                                   InstructionTexts& texts) {
  std::vector<Unit> units;
  const std::span<const std::uint8_t> image(program.bytes);
  const std::size_t step = program.word_mode ? 2 : 1;  // the smallest unit: a byte or a word
  // A guess of two steps a unit, to save reallocations; the vector grows if there are more.
  units.reserve(image.size() / step / 2 + 1);
  bool level1 = true;
  std::size_t offset = 0;
  std::size_t region = 0;
  while (offset < image.size()) {
    Unit unit;
    unit.offset = static_cast<std::uint32_t>(offset);
    // Equality is enough to find a region: `limit` keeps the units before it from running past its
    // start.
    if (region < data.size() && offset == program.offset(data[region].first)) {
      unit.kind = UnitKind::Data;
      // With a region from offset 16 to 19 in byte mode this gives 19 + 1 - 16 = 4 bytes.
      unit.size = static_cast<std::uint32_t>(program.offset(data[region].last) + step - offset);
      ++region;
    } else {
      unit.before_data = region < data.size();
      const std::size_t limit =
          unit.before_data ? program.offset(data[region].first) : image.size();
      const std::span<const std::uint8_t> rest = image.subspan(offset, limit - offset);
      unit.decoded = decode(rest, program.address_at(offset), program.word_mode);
      switch (unit.decoded.status) {
        case DecodeStatus::Instruction:
          unit.size = unit.decoded.size;
          // Without a text the unit stays Undecoded, and the LEVEL carried to the next instruction
          // is unchanged.
          if (const auto text = texts.text(unit.decoded, level1)) {
            unit.kind = UnitKind::Instruction;
            unit.text = *text;
            level1 = text->level1;
          }
          break;
        case DecodeStatus::CutOff:
          // All that is left before the limit, so the next unit starts at the data region or the
          // image ends.
          unit.size = static_cast<std::uint32_t>(rest.size());
          break;
        case DecodeStatus::NoRow:
          // Only one step is given up, so that decoding can try again at the next byte or word.
          unit.size = static_cast<std::uint32_t>(step);
          break;
      }
    }
    offset += unit.size;
    units.push_back(unit);
  }
  return units;
}

std::string undecoded_note(const Unit& unit, const Program& program, InstructionTexts& texts) {
  const Decoded& d = unit.decoded;
  // A cut-off unit already holds all the bytes there were. The others are viewed to the end of the
  // image, because a NoRow unit is one step long and the last note shows more than that.
  const std::span<const std::uint8_t> rest =
      std::span(program.bytes)
          .subspan(unit.offset, d.status == DecodeStatus::CutOff
                                    ? unit.size
                                    : program.bytes.size() - unit.offset);
  const std::uint8_t opcode = rest[0];
  switch (d.status) {
    case DecodeStatus::Instruction:
      return texts.plain_text(d) + " would not assemble back to these bytes";
    case DecodeStatus::CutOff: {
      const std::string where = unit.before_data
                                    ? "cut off by the data at " +
                                          hex_number(program.address_at(unit.offset + unit.size), 4)
                                    : std::string("cut off by the end of the image");
      return where + ": " + texts.mnemonic(d.row) + " needs more bytes";
    }
    case DecodeStatus::NoRow:
      break;
  }
  // Only NoRow gets here. The notes go from the least the decoder recognised to particular faults,
  // and the last one covers a known opcode whose following bytes fit no form.
  if (!d.has_row) return "no instruction begins with " + hex_text(opcode, 2) + "h";
  if (d.bad_padding) {
    // The copy is given the Instruction status to be spelled as if its padding were right; the
    // unit keeps what the decoder found.
    Decoded plain = d;
    plain.status = DecodeStatus::Instruction;
    return texts.plain_text(plain) + " with the padding byte " + hex_text(d.padding_byte, 2) +
           "h (an assembled one is 00)";
  }
  if (d.unreachable_jump) {
    return texts.mnemonic(d.row) + " with the jump byte " + hex_text(d.jump_byte, 2) +
           "h, which no jump target gives";
  }
  // Near the end of the image fewer bytes may be left than the longest form takes: with 2 left of
  // 3, 2 are shown.
  const std::size_t shown = std::min(rest.size(), longest(opcode, program.word_mode));
  return byte_list(rest.first(shown)) + ": no form of " + texts.opcode_mnemonics(opcode);
}

}  // namespace hdas::dis
