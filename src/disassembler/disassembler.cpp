/*
 * Turns a loaded program into assembler source, checks the address options against the program,
 * and builds the shell command that assembles the source again. `disassemble` splits the bytes
 * into units, by tracing from the entry points or by a plain split around the data regions, then
 * gathers the labels over all units, and last lets a `Writer` put unit after unit into one
 * `SourceText`. The labels must be complete before the first line is written, because a line may
 * refer to a label further on. The checks for code regions and entries compare against the data
 * regions, and each check gives its refusal through `message`.
 */
#include "disassembler/disassembler.h"

#include <algorithm>

#include "common/banner.h"
#include "common/format.h"
#include "disassembler/data_lines.h"
#include "disassembler/input.h"
#include "disassembler/instruction_text.h"
#include "disassembler/labels.h"
#include "disassembler/source_writer.h"
#include "disassembler/trace.h"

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
    out += hex_text(b, 2);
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

// The two blanks go in only between two texts that both hold something, so a missing address or
// note leaves no stray blanks.
std::string join_comment(std::string a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + "  " + b;
}

// Holds references to the program, options, labels and instruction texts, which must outlive it.
// Units have to be passed in address order, since each call appends to the same text and `level1_`
// carries over from one instruction to the next.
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
  void data(const Unit& unit);
  // Bytes that are no instruction the source could give back, with the reason.
  void bytes(const Unit& unit);
  SourceText& text() { return text_; }

 private:
  // An empty view means that no label stands here. Otherwise the view points into the string held
  // by `labels_`.
  std::string_view label_at(std::size_t offset) const {
    const std::string* name = labels_.name_at(program_.address_at(offset));
    return name == nullptr ? std::string_view() : std::string_view(*name);
  }
  std::string address_comment(std::size_t offset, std::size_t size) const {
    if (!options_.addresses) return {};
    return hex_text(program_.address_at(offset), 4) + ": " +
           bytes_text(std::span(program_.bytes).subspan(offset, size));
  }

  const Program& program_;
  const DisassemblyOptions& options_;
  const Labels& labels_;
  InstructionTexts& texts_;
  SourceText text_;
  // The level in force at the current end of the text. It starts as level 1, so a program whose
  // instructions all have `level1` set gets no LEVEL line.
  bool level1_ = true;
};

void Writer::instruction(const Unit& unit) {
  // LEVEL is written just where the level changes: instructions of levels 1, 0, 0, 1 get "LEVEL 0"
  // before the second and "LEVEL 1" before the fourth.
  if (unit.text.level1 != level1_) {
    level1_ = unit.text.level1;
    text_.line("", "LEVEL", level1_ ? "1" : "0");
  }
  RowLine line = texts_.line(unit.decoded, unit.text);
  std::string operands;
  for (std::size_t k = 0; k < line.operands.size(); ++k) {
    // The operand whose index is `attached` follows the one before it without a comma.
    if (k > 0 && line.attached != k) operands += ',';
    std::string& operand = line.operands[k];
    // Code targets take a label whenever there is one; data targets do so only when data labels
    // are asked for, and otherwise stay numbers.
    const TargetUse use = target_use(unit.decoded, k);
    if (use == TargetUse::Code || (use == TargetUse::Data && options_.data_labels)) {
      const std::uint16_t target = unit.decoded.values[k];
      const std::string number = hex_number(target, 4);
      const std::string* reference = labels_.reference(target);
      // Only the number at the end of the operand is replaced, so that anything written before it
      // stays. An operand that ends in another form, such as a jump given as a signed offset, is
      // left as it is.
      if (reference != nullptr && operand.ends_with(number)) {
        operand.replace(operand.size() - number.size(), number.size(), *reference);
      }
    }
    operands += operand;
  }
  text_.line(label_at(unit.offset), line.mnemonic, operands,
             address_comment(unit.offset, unit.size));
  // The labels of addresses inside it, equated below the label they count from.
  const std::uint16_t address = program_.address_at(unit.offset);
  const std::uint16_t last = program_.address_at(unit.offset + unit.size - 1);
  // With a single address there is nothing inside to name, as for a one-byte instruction. A
  // three-byte one at 1000h in byte mode goes on and asks for the equates of 1001h to 1002h.
  if (last == address) return;
  for (const Equate& e : labels_.equates(static_cast<std::uint16_t>(address + 1), last)) {
    text_.line(e.name, "EQU", e.value,
               e.code ? "a jump into the instruction above" : "inside the instruction above");
  }
}

void Writer::data(const Unit& unit) {
  // Text lines are tied to tracing. Without it, data comes out as plain bytes, and the characters
  // go into the comment below instead.
  const DataStyle style{options_.trace, options_.tables};
  for (const DataLine& line : data_lines(program_, unit.offset, unit.size, labels_, style)) {
    std::string comment = address_comment(line.offset, line.size);
    // Without strings, a line of bytes shows its characters.
    if (!style.strings && line.bytes) {
      comment = join_comment(
          comment, printable_text(std::span(program_.bytes).subspan(line.offset, line.size)));
    }
    text_.line(label_at(line.offset), line.mnemonic, line.operands, comment);
  }
}

void Writer::bytes(const Unit& unit) {
  const std::size_t end = unit.offset + unit.size;
  // The reason covers the whole unit, so it is made once and put on the first line alone.
  const std::string note = undecoded_note(unit, program_, texts_);
  for (std::size_t at = unit.offset; at < end;) {
    // A line ends after 8 bytes, or where the next label stands.
    std::size_t stop = std::min(end, at + BytesPerDataLine);
    // The label must lie beyond `at`, or the loop would not advance. A unit of 20 bytes with a
    // label at its offset 5 gives lines of 5, 8 and 7 bytes; without that label they hold 8, 8 and
    // 4.
    if (const auto next = labels_.next_label(program_.address_at(at))) {
      stop = std::min(stop, program_.offset(*next));
    }
    const std::span<const std::uint8_t> piece = std::span(program_.bytes).subspan(at, stop - at);
    std::string operands;
    for (const std::uint8_t b : piece) {
      if (!operands.empty()) operands += ',';
      operands += "&H";
      operands += hex_text(b, 2);
    }
    std::string comment = address_comment(at, piece.size());
    if (at == unit.offset) comment = join_comment(comment, note);
    text_.line(label_at(at), "DB", operands, comment);
    at = stop;
  }
}

}  // namespace

// Quotes a text so that the shell reads it back as one unchanged word. Text of harmless characters
// stays bare, and an empty text becomes '' because it would otherwise vanish from the command.
std::string shell_word(std::string_view text) {
  const auto plain = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("._/+-,=@%:").find(c) != std::string_view::npos;
  };
  if (!text.empty() && std::all_of(text.begin(), text.end(), plain)) return std::string(text);
  // A control byte switches the whole word to the $'...' form, where it can be written as an
  // escape and the command stays on one comment line.
  const bool control = std::any_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  std::string out = control ? "$'" : "'";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (!control) {
      // Nothing can be escaped inside plain single quotes, so the quote is closed, an escaped one
      // added, and the quote opened again: it's becomes 'it'\''s'.
      out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    } else if (b < 0x20 || b == 0x7F) {
      // Two digits are always written, since the shell takes at most two after \x and a hex digit
      // that follows in the text is then not drawn in.
      out += "\\x" + hex_text(b, 2);
    } else if (c == '\'' || c == '\\') {
      // Unlike in plain single quotes, a backslash is special in this form and has to be escaped
      // as well.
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
  // A new input kind needs its own case here, or the command silently lacks the option for its
  // format. BASIC input adds none.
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

namespace {

std::string program_range(const Program& program) {
  // `end()` is one past the last address, while ranges are shown with both ends included. An end
  // of 10000h gives FFFFh.
  return range_text({program.origin, static_cast<std::uint16_t>(program.end() - 1)});
}

// Regions of one option inside the program and not overlapping; on success sorted.
bool check_ranges(const Program& program, std::string_view option,
                  std::vector<AddressRange>& ranges, std::string& message) {
  const std::string name(option);
  for (const AddressRange& r : ranges) {
    if (r.first > r.last) {
      message = name + " " + range_text(r) + ": the range ends before it begins";
      return false;
    }
    // Testing both ends is enough once the order of the two is known to be right, since the
    // program is one unbroken block.
    if (!program.contains(r.first) || !program.contains(r.last)) {
      message =
          name + " " + range_text(r) + ": outside the program (" + program_range(program) + ")";
      return false;
    }
  }
  // After sorting by first address, an overlap must show between two neighbours, so one pass finds
  // it. The caller's vector stays sorted.
  std::sort(ranges.begin(), ranges.end(),
            [](const AddressRange& a, const AddressRange& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < ranges.size(); ++i) {
    // Both ends belong to a range: 1000h-10FFh followed by 10FFh-1200h is refused, while a second
    // range from 1100h is accepted.
    if (ranges[i].first <= ranges[i - 1].last) {
      message = name + " " + range_text(ranges[i]) + " overlaps " + name + " " +
                range_text(ranges[i - 1]);
      return false;
    }
  }
  return true;
}

// The data region that holds an address, if any.
const AddressRange* data_at(std::span<const AddressRange> data, std::uint16_t address) {
  for (const AddressRange& r : data) {
    if (r.first <= address && address <= r.last) return &r;
  }
  return nullptr;
}

}  // namespace

bool check_data_ranges(const Program& program, std::vector<AddressRange>& ranges,
                       std::string& message) {
  return check_ranges(program, "--data", ranges, message);
}

bool check_code_ranges(const Program& program, std::vector<AddressRange>& ranges,
                       std::span<const AddressRange> data, std::string& message) {
  if (!check_ranges(program, "--code", ranges, message)) return false;
  for (const AddressRange& r : ranges) {
    for (const AddressRange& d : data) {
      // Two closed ranges meet when each begins no later than the other ends. Code 2000h-20FFh and
      // data 20FFh-2100h share one address and are refused.
      if (r.first <= d.last && d.first <= r.last) {
        message = "--code " + range_text(r) + " overlaps --data " + range_text(d);
        return false;
      }
    }
  }
  return true;
}

bool check_entry(const Program& program, std::uint16_t address, std::span<const AddressRange> data,
                 std::string& message) {
  const std::string entry = "--entry " + hex_number(address, 4);
  if (!program.contains(address)) {
    message = entry + ": outside the program (" + program_range(program) + ")";
    return false;
  }
  if (const AddressRange* d = data_at(data, address)) {
    message = entry + ": inside --data " + range_text(*d) + ", which is never traced";
    return false;
  }
  return true;
}

Disassembly disassemble(const Program& program, const DisassemblyOptions& options,
                        const InstructionForms& forms) {
  // The same object serves the split and the writer, so both work with the same forms and dialect.
  InstructionTexts texts(forms, options.dialect, !options.specific);
  std::vector<Unit> units;
  std::string split = "not traced (--no-trace)";
  if (options.trace) {
    // The program's own entry comes first, followed by those of the options in the order given.
    std::vector<EntryPoint> entries = {program_entry(program)};
    for (const std::uint16_t e : options.entries) entries.push_back({e, EntrySource::Option});
    const TracePlan plan{options.data, options.code, entries};
    Traced traced = trace_units(program, plan, texts);
    units = std::move(traced.units);
    // The units have been moved out by now, so `trace_origin` may rely only on the other members
    // of `traced`.
    split = trace_origin(plan, traced);
  } else {
    // Only the data regions guide this split; code regions play no part in it, and the extra
    // entries are used for labels alone.
    units = split_into_units(program, options.data, texts);
  }
  std::size_t code = 0;
  for (const Unit& unit : units) {
    // Undecoded units are not counted, so their bytes fall under data: of 100 bytes with 60 in
    // instructions and 3 undecoded, the summary gives 60 of code and 40 of data.
    if (unit.kind == UnitKind::Instruction) code += unit.size;
  }
  const auto bytes = [](std::size_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
  };
  split += ": " + bytes(code) + " of code, " + bytes(program.bytes.size() - code) + " of data";
  // A label of the symbol file names its address rather than a constant of the same value.
  const std::vector<SymbolName> names = names_for_labels(options.symbols);
  const Labels labels(program, units, {options.data_labels, names, options.entries, options.trace});

  Writer writer(program, options, labels, texts);
  SourceText& text = writer.text();
  text.comment_line(reproducing_command(program, options.source_name));
  std::string origin = std::string(input_kind_name(program.kind));
  if (!options.input_name.empty()) origin = options.input_name + " (" + origin + ")";
  text.comment_line("disassembled by hd61700-dis " + std::string(VersionText) + " from " + origin +
                    ": " + std::to_string(program.bytes.size()) + " bytes at " +
                    hex_number(program.origin, 4) + (program.word_mode ? " (word mode)" : ""));
  // Without tracing the summary stays out of the source, but it is still returned to the caller.
  if (options.trace) text.comment_line(split);
  text.comment_line("");
  if (options.dialect == Dialect::KC) text.line("", "#KC", "");
  if (options.dialect == Dialect::EU) text.line("", "#EU", "");
  text.line("", "ORG", hex_number(program.origin, 4));
  // START appears only when the program has an execution address, which is written as its label
  // or, lacking one, as a number.
  if (program.has_execute) {
    const std::string* reference = labels.reference(program.execute);
    text.line("", "START", reference ? *reference : hex_number(program.execute, 4));
  }
  // The units are written in the order of the split. Because only one ORG is written, leaving out
  // a unit or moving it would shift the address of whatever follows.
  for (const Unit& unit : units) {
    switch (unit.kind) {
      case UnitKind::Instruction:
        writer.instruction(unit);
        break;
      case UnitKind::Data:
        writer.data(unit);
        break;
      case UnitKind::Undecoded:
        writer.bytes(unit);
        break;
    }
  }
  return {text.finish(), labels.notes(), split};
}

}  // namespace hdas::dis
