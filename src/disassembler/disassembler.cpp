#include "disassembler/disassembler.h"

#include <algorithm>

#include "common/banner.h"
#include "disassembler/input.h"
#include "disassembler/instruction_text.h"
#include "disassembler/labels.h"
#include "disassembler/numbers.h"
#include "disassembler/source_writer.h"

namespace hdas::dis {
namespace {

constexpr std::size_t BytesPerDataLine = 8;

std::string range_text(const AddressRange& r) {
  return hex_number(r.first, 4) + "-" + hex_number(r.last, 4);
}

std::string bytes_text(std::span<const std::uint8_t> bytes) {
  std::string out;
  for (const std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += hex_digits(b, 2);
  }
  return out;
}

// The bytes as characters where they are printable, when any is.
std::string printable_text(std::span<const std::uint8_t> bytes) {
  std::string out = "\"";
  bool any = false;
  for (const std::uint8_t b : bytes) {
    const bool printable = b >= 0x20 && b < 0x7F;
    any = any || printable;
    out += printable ? static_cast<char>(b) : '.';
  }
  return any ? out + "\"" : std::string();
}

std::string join_comment(std::string a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + "  " + b;
}

class Writer {
 public:
  Writer(const Program& program, const DisassemblyOptions& options, const Labels& labels,
         InstructionTexts& texts)
      : program_(program),
        options_(options),
        labels_(labels),
        texts_(texts),
        text_(labels.longest_name()) {}

  void instruction(const Unit& unit);
  void bytes(const Unit& unit);
  SourceText& text() { return text_; }

 private:
  std::string_view label_at(std::size_t offset) const {
    const std::string* name = labels_.name_at(program_.address_at(offset));
    return name == nullptr ? std::string_view() : std::string_view(*name);
  }
  std::string address_comment(std::size_t offset, std::size_t size) const {
    if (!options_.addresses) return {};
    return hex_digits(program_.address_at(offset), 4) + ": " +
           bytes_text(std::span(program_.bytes).subspan(offset, size));
  }

  const Program& program_;
  const DisassemblyOptions& options_;
  const Labels& labels_;
  InstructionTexts& texts_;
  SourceText text_;
  bool level1_ = true;
};

void Writer::instruction(const Unit& unit) {
  if (unit.text.level1 != level1_) {
    level1_ = unit.text.level1;
    text_.line("", "LEVEL", level1_ ? "1" : "0");
  }
  RowLine line = texts_.line(unit.decoded, unit.text);
  std::string operands;
  for (std::size_t k = 0; k < line.operands.size(); ++k) {
    if (k > 0 && line.attached != k) operands += ',';
    std::string& operand = line.operands[k];
    const TargetUse use = target_use(unit.decoded, k);
    if (use == TargetUse::Code || (use == TargetUse::Data && options_.data_labels)) {
      const std::uint16_t target = unit.decoded.values[k];
      const std::string number = hex_number(target, 4);
      const std::string* reference = labels_.reference(target);
      if (reference != nullptr && operand.ends_with(number)) {
        operand.replace(operand.size() - number.size(), number.size(), *reference);
      }
    }
    operands += operand;
  }
  text_.line(label_at(unit.offset), line.mnemonic, operands,
             address_comment(unit.offset, unit.size));
}

void Writer::bytes(const Unit& unit) {
  const std::size_t end = unit.offset + unit.size;
  std::string note;
  if (unit.kind == UnitKind::Undecoded) note = undecoded_note(unit, program_, texts_);
  for (std::size_t at = unit.offset; at < end;) {
    // A line ends after 8 bytes, or where the next label stands.
    std::size_t stop = std::min(end, at + BytesPerDataLine);
    if (const auto next = labels_.next_label(program_.address_at(at))) {
      stop = std::min(stop, program_.offset(*next));
    }
    const std::span<const std::uint8_t> piece = std::span(program_.bytes).subspan(at, stop - at);
    std::string operands;
    for (const std::uint8_t b : piece) {
      if (!operands.empty()) operands += ',';
      operands += "&H";
      operands += hex_digits(b, 2);
    }
    std::string comment = address_comment(at, piece.size());
    if (unit.kind == UnitKind::Data) comment = join_comment(comment, printable_text(piece));
    if (at == unit.offset) comment = join_comment(comment, note);
    text_.line(label_at(at), "DB", operands, comment);
    at = stop;
  }
}

}  // namespace

std::string shell_word(std::string_view text) {
  const auto plain = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("._/+-,=@%:").find(c) != std::string_view::npos;
  };
  if (!text.empty() && std::all_of(text.begin(), text.end(), plain)) return std::string(text);
  const bool control = std::any_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  std::string out = control ? "$'" : "'";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (!control) {
      out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    } else if (b < 0x20 || b == 0x7F) {
      out += "\\x" + hex_digits(b, 2);
    } else if (c == '\'' || c == '\\') {
      out += std::string("\\") + c;
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string reproducing_command(const Program& program, const std::string& source_name) {
  std::string out = "hd61700-as " + shell_word(source_name);
  if (program.word_mode) out += " /w";
  switch (program.kind) {
    case InputKind::Raw:
      out += " /b";
      break;
    case InputKind::IntelHex:
      out += " /h";
      break;
    case InputKind::Basic:
      break;
    case InputKind::Pbf:
      out += " /p";
      break;
    case InputKind::Ql:
      out += " /q";
      break;
    case InputKind::Pascal:
      out += " /s";
      break;
  }
  if (program.has_name) out += " /o " + shell_word(program.name);
  return out;
}

bool check_data_ranges(const Program& program, std::vector<AddressRange>& ranges,
                       std::string& message) {
  for (const AddressRange& r : ranges) {
    if (r.first > r.last) {
      message = "--data " + range_text(r) + ": the range ends before it begins";
      return false;
    }
    if (!program.contains(r.first) || !program.contains(r.last)) {
      message = "--data " + range_text(r) + ": outside the program (" +
                range_text({program.origin, static_cast<std::uint16_t>(program.end() - 1)}) + ")";
      return false;
    }
  }
  std::sort(ranges.begin(), ranges.end(),
            [](const AddressRange& a, const AddressRange& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < ranges.size(); ++i) {
    if (ranges[i].first <= ranges[i - 1].last) {
      message = "--data " + range_text(ranges[i]) + " overlaps --data " + range_text(ranges[i - 1]);
      return false;
    }
  }
  return true;
}

Disassembly disassemble(const Program& program, const DisassemblyOptions& options,
                        const InstructionForms& forms) {
  InstructionTexts texts(forms, options.dialect);
  const std::vector<Unit> units = split_into_units(program, options.data, texts);
  const std::vector<SymbolName> names = names_for_labels(options.symbols);
  const Labels labels(program, units, {options.data_labels, names});

  Writer writer(program, options, labels, texts);
  SourceText& text = writer.text();
  text.comment_line(reproducing_command(program, options.source_name));
  std::string origin = std::string(input_kind_name(program.kind));
  if (!options.input_name.empty()) origin = options.input_name + " (" + origin + ")";
  text.comment_line("disassembled by hd61700-dis " + std::string(VersionText) + " from " + origin +
                    ": " + std::to_string(program.bytes.size()) + " bytes at " +
                    hex_number(program.origin, 4) + (program.word_mode ? " (word mode)" : ""));
  text.comment_line("");
  if (options.dialect == Dialect::KC) text.line("", "#KC", "");
  if (options.dialect == Dialect::EU) text.line("", "#EU", "");
  text.line("", "ORG", hex_number(program.origin, 4));
  if (program.has_execute) {
    const std::string* reference = labels.reference(program.execute);
    text.line("", "START", reference ? *reference : hex_number(program.execute, 4));
  }
  for (const Unit& unit : units) {
    if (unit.kind == UnitKind::Instruction) {
      writer.instruction(unit);
    } else {
      writer.bytes(unit);
    }
  }
  return {text.finish(), labels.notes()};
}

}  // namespace hdas::dis
