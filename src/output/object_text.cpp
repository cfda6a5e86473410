#include "output/object_text.h"

#include <algorithm>

#include "common/format.h"
#include "output/object_layout.h"

namespace hdas {
namespace {

using namespace object_layout;

// The conversions %X and %u expect an unsigned int; a uint16_t would be promoted to int in a
// variadic call.
unsigned to_unsigned(std::uint16_t value) {
  return value;
}

// The text collected line by line and handed on in pieces of whole lines, so that the
// whole text is never held at once.
class Pieces {
 public:
  // Only a reference to the sink is kept, so it must outlive this object. The extra 512 bytes
  // leave room for the data line that crosses PieceSize, 247 characters at the most in the PBF
  // layout.
  explicit Pieces(const TextSink& sink) : sink_(sink) { text.reserve(PieceSize + 512); }
  void end_line() {
    text += '\n';
    if (text.size() >= PieceSize) hand_on();
  }
  // The view given to the sink is good only during the call, since the buffer is cleared and
  // refilled afterwards.
  void hand_on() {
    if (!text.empty()) sink_(text);
    text.clear();
  }
  std::string text;

 private:
  static constexpr std::size_t PieceSize = 16 * 1024;
  const TextSink& sink_;
};

// The program name is a view, hence "%.*s" where the layouts have "%s".
int name_length(const ObjectProgram& p) {
  return static_cast<int>(p.program_name.size());
}

void format_basic(Pieces& pieces, const ObjectProgram& p) {
  std::string& out = pieces.text;
  append_format(out, "%u DATA %.*s,&H%X,&H%X,&H%X\n", BasicHeaderLine, name_length(p),
                p.program_name.data(), to_unsigned(p.start), to_unsigned(p.end),
                to_unsigned(p.execute));
  unsigned line_number = BasicFirstLine;
  for (std::size_t first = 0; first < p.data.size(); first += BasicBytesPerLine) {
    const auto line = p.data.subspan(first, std::min(BasicBytesPerLine, p.data.size() - first));
    append_decimal(out, line_number++, 0);
    out += " DATA ";
    unsigned sum = 0;
    for (const std::uint8_t byte : line) {
      append_hex(out, byte, 2);
      sum += byte;
    }
    out += ',';
    append_hex(out, sum % 256, 2);
    pieces.end_line();
  }
  out += EndOfText;
}

void format_pbf(Pieces& pieces, const ObjectProgram& p) {
  std::string& out = pieces.text;
  append_format(out, "%.*s,%u,%u,%u\n", name_length(p), p.program_name.data(), to_unsigned(p.start),
                to_unsigned(p.end), to_unsigned(p.execute));
  for (std::size_t first = 0; first < p.data.size(); first += PbfBytesPerLine) {
    const auto line = p.data.subspan(first, std::min(PbfBytesPerLine, p.data.size() - first));
    unsigned sum = 0;  // at most 120 x 255: never wraps
    for (const std::uint8_t byte : line) {
      append_hex(out, byte, 2);
      sum += byte;
    }
    out += ',';
    append_decimal(out, sum, 0);
    pieces.end_line();
  }
  out += EndOfText;
}

void format_ql(Pieces& pieces, const ObjectProgram& p) {
  std::string& out = pieces.text;
  append_format(out, "%u DATA %u,%u,%u\n", QlHeaderLine, to_unsigned(p.start), to_unsigned(p.end),
                to_unsigned(p.execute));
  unsigned line_number = QlFirstLine;
  for (std::size_t first = 0; first < p.data.size(); first += QlBytesPerLine) {
    append_decimal(out, line_number++, 0);
    out += " DATA ";
    for (std::size_t k = 0; k < QlBytesPerLine; ++k) {
      if (k != 0 && k % QlBytesPerGroup == 0) out += ',';
      // The loader reads whole lines, so the last one is filled up with zero bytes.
      const std::size_t n = first + k;
      append_hex(out, n < p.data.size() ? p.data[n] : 0U, 2);
    }
    pieces.end_line();
  }
  out += EndOfText;
}

void format_pascal(Pieces& pieces, const ObjectProgram& p) {
  std::string& out = pieces.text;
  out += "inline(\n";
  std::size_t c = 0;
  for (std::size_t j = 0; j < p.data.size(); ++j) {
    const bool last = j + 1 == p.data.size();
    if (c == 0) out += '\t';
    out += '$';
    append_hex(out, p.data[j], 2);
    if (!last) out += ',';
    // `c` counts the bytes on the current line. With 17 bytes the first line ends after 16 and a
    // comma, and the second holds one byte without a comma.
    if (++c == PascalBytesPerLine || last) {
      pieces.end_line();
      c = 0;
    }
  }
  out += ");\n";
}

}  // namespace

std::string_view object_extension(OutputFormat format) {
  switch (format) {
    case OutputFormat::Basic:
      return ".bas";
    case OutputFormat::Pbf:
      return ".pbf";
    case OutputFormat::Ql:
      return ".ql";
    case OutputFormat::Pascal:
      return ".pas";
  }
  // Reached only by a value that is none of the enumerators.
  return ".bas";
}

std::string program_name(std::string_view target_name, bool target_name_given, bool start_given) {
  if (target_name_given) return std::string(target_name);
  // The name is the source's file part: it holds no directories, and its last "." starts
  // the extension.
  std::string name(target_name.substr(0, target_name.rfind('.')));
  // Without a "." rfind() gives npos and the whole name is kept. PROG.ASM becomes PROG.EXE or
  // PROG.BIN, and A.B.ASM keeps A.B before the new extension.
  name += start_given ? ".EXE" : ".BIN";
  return name;
}

void format_object_text(OutputFormat format, const ObjectProgram& program, const TextSink& sink) {
  Pieces pieces(sink);
  switch (format) {
    case OutputFormat::Basic:
      format_basic(pieces, program);
      break;
    case OutputFormat::Pbf:
      format_pbf(pieces, program);
      break;
    case OutputFormat::Ql:
      format_ql(pieces, program);
      break;
    case OutputFormat::Pascal:
      format_pascal(pieces, program);
      break;
  }
  pieces.hand_on();
}

std::string format_object_text(OutputFormat format, const ObjectProgram& program) {
  std::string out;
  // About four characters per byte covers every layout; the rest is headers and line ends.
  out.reserve(program.data.size() * 5 + program.program_name.size() + 64);
  format_object_text(format, program, [&out](std::string_view piece) { out += piece; });
  return out;
}

}  // namespace hdas
