#include "source_generator.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <string_view>

namespace hdas::bench {
namespace {

// Builds a source one line at a time in either flavour. HD61700 lines use the listing's
// layout (label, mnemonic in column 9, operands in column 17); x86 lines the same columns.
class Emitter {
 public:
  explicit Emitter(Flavour flavour) : flavour_(flavour) {}

  bool x86() const { return flavour_ == Flavour::X86; }
  std::size_t lines() const { return lines_; }
  std::string take() { return std::move(out_); }
  void reserve(std::size_t bytes) { out_.reserve(bytes); }

  void blank() { end_line(); }
  void comment(std::string_view text) {
    out_ += x86() ? "# " : "; ";
    out_ += text;
    end_line();
  }
  void label(std::string_view name) {
    out_ += name;
    out_ += ':';
    end_line();
  }
  // One statement: optional label, mnemonic and operands, optional trailing comment.
  void statement(std::string_view label, std::string_view mnemonic, std::string_view operands,
                 std::string_view trailing = {}) {
    const std::size_t start = out_.size();
    if (!label.empty()) {
      out_ += label;
      out_ += ':';
    }
    pad(start, 8);
    out_ += mnemonic;
    if (!operands.empty()) {
      pad(start, 16);
      out_ += operands;
    }
    if (!trailing.empty()) {
      pad(start, 32);
      out_ += x86() ? "# " : "; ";
      out_ += trailing;
    }
    end_line();
  }
  void equ(std::string_view name, std::string_view value, std::string_view trailing = {}) {
    if (x86()) {
      std::string operands(name);
      operands += ", ";
      operands += value;
      statement({}, ".equ", operands, trailing);
    } else {
      statement(name, "EQU", value, trailing);
    }
  }
  void skip_begin() { statement({}, x86() ? ".if" : "#IF", "0"); }
  void skip_end() { statement({}, x86() ? ".endif" : "#ENDIF", {}); }

 private:
  void pad(std::size_t start, std::size_t column) {
    const std::size_t used = out_.size() - start;
    out_.append(used < column ? column - used : 1, ' ');
  }
  void end_line() {
    out_ += '\n';
    ++lines_;
  }

  Flavour flavour_;
  std::string out_;
  std::size_t lines_ = 0;
};

std::string name(char prefix, std::size_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "%c%06zu", prefix, n);
  return text;
}

std::string hex(Flavour flavour, unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, flavour == Flavour::X86 ? "0x%X" : "&H%X", value);
  return text;
}

// The instruction lines of the code section, in both flavours; `%s` stands for a label
// or symbol the line refers to.
struct CodeLine {
  const char* hd_mnemonic;
  const char* hd_operands;
  const char* x86_mnemonic;
  const char* x86_operands;
  unsigned size;  // bytes of the HD61700 form
};

constexpr std::array<CodeLine, 8> ShortInstructions = {{
    {"LD", "$5,$6", "movl", "%esi,%edi", 3},
    {"JR", "NZ,%s", "jnz", "%s", 2},
    {"LDW", "$2,&H1234", "movw", "$0x1234,%dx", 4},
    {"ST", "$3,(IX+$4)", "movl", "%ebx,4(%ecx)", 3},
    {"LDW", "$8,%s", "movw", "$%s,%ax", 4},
    {"ADW", "$1,$2", "addw", "%cx,%dx", 3},
    {"JR", "Z,%s", "jz", "%s", 2},
    {"AD", "$7,&H10", "addb", "$0x10,%al", 3},
}};

// Every family of the instruction set at least once (sizes in bytes, as assembled).
constexpr std::array<CodeLine, 40> EveryFamily = {{
    {"ADC", "$1,$2", "", "", 3},
    {"LD", "$3,$31", "", "", 2},
    {"ST", "$4,($5)", "", "", 3},
    {"LD", "$6,($7)", "", "", 3},
    {"SBC", "$1,$2,JR %s", "", "", 4},
    {"STL", "$5", "", "", 2},
    {"ROD", "$3", "", "", 2},
    {"CMP", "$4", "", "", 2},
    {"PST", "PE,$5", "", "", 2},
    {"GST", "IA,$3", "", "", 2},
    {"PSR", "SX,$4", "", "", 2},
    {"GRE", "IX,$2", "", "", 2},
    {"ST", "$1,(IX+$31)", "", "", 2},
    {"LD", "$2,(IZ-$4)", "", "", 3},
    {"STI", "$3,(IX+$5)", "", "", 3},
    {"PHS", "$1", "", "", 2},
    {"PPU", "$2", "", "", 2},
    {"JP", "NZ,%s", "", "", 3},
    {"JP", "%s", "", "", 3},
    {"CAL", "%s", "", "", 3},
    {"JR", "C,%s", "", "", 2},
    {"RTN", "Z", "", "", 1},
    {"AD", "(IX+$1),$2", "", "", 3},
    {"LD", "$5,&H12", "", "", 3},
    {"ST", "$3,(IX+12)", "", "", 3},
    {"LD", "$4,(IZ-&H10)", "", "", 3},
    {"AD", "(IX+3),$4", "", "", 3},
    {"LDM", "$1,$2,4", "", "", 3},
    {"PHSM", "$5,3", "", "", 3},
    {"STM", "$1,(IX+$6),2", "", "", 3},
    {"LDW", "$2,%s", "", "", 4},
    {"PRE", "IX,%s", "", "", 4},
    {"STW", "$4,($6)", "", "", 3},
    {"ADBM", "$1,3,2", "", "", 3},
    {"PSRM", "SY,$3,2", "", "", 3},
    {"JP", "$9", "", "", 2},
    {"BUP", "", "", "", 1},
    {"NOP", "", "", "", 1},
    {"SUP", "&H20", "", "", 2},
    {"RTN", "", "", "", 1},
}};

std::string fill(const char* pattern, const std::string& name) {
  std::string out;
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += name;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// Data lines that stand in for instructions when they are switched off: the same
// references, the same share of bytes.
void data_line(Emitter& e, std::size_t n, const std::string& label, const std::string& target,
               const std::string& symbol) {
  switch (n % 4) {
    case 0:
      e.statement(label, e.x86() ? ".word" : "DW", target + "," + symbol);
      break;
    case 1:
      e.statement(label, e.x86() ? ".byte" : "DB", "1,2,3", "three bytes");
      break;
    case 2:
      e.statement(label, e.x86() ? ".word" : "DW", symbol);
      break;
    default:
      e.statement(label, e.x86() ? ".byte" : "DB", symbol + ",7");
      break;
  }
}

}  // namespace

std::string generate_large_source(const LargeSource& shape, Flavour flavour) {
  Emitter e(flavour);
  e.reserve(shape.lines * 28);
  const bool x86 = flavour == Flavour::X86;
  const auto room = [&](std::size_t wanted) { return e.lines() + wanted <= shape.lines; };

  if (room(3)) e.comment("generated benchmark source");
  if (room(3)) {
    if (x86) {
      e.statement({}, ".text", {});
      e.statement({}, ".globl", "MAIN");
    } else {
      e.statement({}, "ORG", "&H1000");
      e.statement({}, "START", "MAIN");
    }
  }

  // The symbols: small values (usable as DB data), some defined from earlier ones.
  for (std::size_t i = 0; i < shape.equ_symbols && room(1); ++i) {
    const std::string value = i % 10 == 9 ? name('S', i - 5) + "+1" : hex(flavour, i % 200);
    e.equ(name('S', i), value, i % 4 == 0 ? "a constant" : "");
  }

  // The code section: a label every eight lines, jumps forward and back, references to
  // the symbols; about 60 KiB of program.
  constexpr std::size_t CodeBytes = 60 * 1024;
  std::size_t bytes = 0;
  std::size_t routine = 0;
  const std::size_t symbols = shape.equ_symbols == 0 ? 1 : shape.equ_symbols;
  for (std::size_t n = 0; bytes + 8 <= CodeBytes && room(2); ++n) {
    std::string label;
    if (n % 8 == 0) {
      label = n == 0 ? "MAIN" : name('R', routine);
      ++routine;
    }
    const std::string forward = name('R', routine);
    const std::string back = name('R', routine > 2 ? routine - 2 : 1);
    const std::string symbol =
        shape.equ_symbols == 0 ? std::string("7") : name('S', (n * 7919) % symbols);
    if (shape.features.instructions) {
      const CodeLine& c = ShortInstructions[n % ShortInstructions.size()];
      const std::string& ref = n % 8 == 6 ? back : n % 8 == 4 ? symbol : forward;
      if (x86) {
        e.statement(label, c.x86_mnemonic, fill(c.x86_operands, ref));
      } else {
        e.statement(label, c.hd_mnemonic, fill(c.hd_operands, ref));
      }
      bytes += c.size;
    } else {
      data_line(e, n, label, n % 3 == 0 ? back : forward, symbol);
      bytes += 4;
    }
  }
  // The last forward jump's target.
  if (room(1)) e.label(name('R', routine));

  // Filler: commented blocks with a label and a skipped conditional block.
  std::size_t block = 0;
  while (room(1)) {
    e.comment("block of the filler: a label, comments and a skipped block");
    if (room(1)) e.blank();
    if (room(1)) e.label(name('F', block));
    if (room(1)) e.statement({}, {}, {}, "nothing assembled below");
    constexpr std::size_t Skipped = 8;
    const bool skip = shape.features.conditionals && room(Skipped + 2);
    if (skip) e.skip_begin();
    for (std::size_t k = 0; k < Skipped && room(skip ? 2 : 1); ++k) {
      const CodeLine& c = ShortInstructions[k];
      const std::string ref = name('F', block);
      if (skip) {
        if (x86) {
          e.statement({}, c.x86_mnemonic, fill(c.x86_operands, ref));
        } else {
          e.statement({}, c.hd_mnemonic, fill(c.hd_operands, ref));
        }
      } else {
        e.comment(std::string(c.hd_mnemonic) + " " + fill(c.hd_operands, ref));
      }
    }
    if (skip) e.skip_end();
    if (room(1)) e.blank();
    ++block;
  }
  return e.take();
}

std::string generate_full_program(std::size_t labels, Features features) {
  Emitter e(Flavour::Hd61700);
  e.comment("a program that fills 64 KiB");
  e.statement({}, "ORG", "&H0000");
  e.statement({}, "START", "L000000");
  constexpr std::size_t Memory = 0x10000;
  constexpr std::size_t Reserve = 64;
  std::size_t bytes = 0;
  std::size_t label = 0;
  std::size_t n = 0;
  // The labels spread evenly over the lines the program will have (the sizes of a round
  // of the lines are known), so that a jump back to the latest label stays short.
  std::size_t round_bytes = 0;
  for (const CodeLine& c : EveryFamily) round_bytes += c.size;
  const std::size_t lines = features.instructions
                                ? (Memory - Reserve) * EveryFamily.size() / round_bytes
                                : (Memory - Reserve) * 3 / 10;
  while (bytes + 8 < Memory - Reserve) {
    std::string here;
    if (label < labels && n * labels >= label * lines) here = name('L', label++);
    // Jumps reach at most 127 bytes: a label a few lines ahead or back.
    const std::string near = name('L', label == 0 ? 0 : label - 1);
    const std::string far = name('L', (label * 7) % (labels == 0 ? 1 : labels));
    if (features.instructions) {
      const CodeLine& c = EveryFamily[n % EveryFamily.size()];
      const bool relative = std::string_view(c.hd_mnemonic) == "JR" ||
                            std::string_view(c.hd_operands).find("JR") != std::string_view::npos;
      e.statement(here, c.hd_mnemonic, fill(c.hd_operands, relative ? near : far));
      bytes += c.size;
    } else {
      switch (n % 3) {
        case 0:
          e.statement(here, "DW", far + "," + near, "addresses");
          bytes += 4;
          break;
        case 1:
          e.statement(here, "DB", "&H12,&H34,'AB'");
          bytes += 4;
          break;
        default:
          e.statement(here, "DW", near);
          bytes += 2;
          break;
      }
    }
    ++n;
  }
  while (label < labels) e.label(name('L', label++));
  // The sizes above are exact (an operand's value never changes an instruction's length),
  // so a DS fills the last bytes up to 65536.
  e.statement({}, "DS", std::to_string(Memory - bytes));
  return e.take();
}

std::string generate_labels_source(std::size_t labels) {
  std::string source = "        ORG     &H0000\n        START   L0\n";
  source.reserve(labels * 32);
  char line[128];
  for (std::size_t i = 0; i < labels; ++i) {
    const std::size_t back = i / 2;
    switch (i % 8) {
      case 0:
        std::snprintf(line, sizeof line, "L%zu: DW L%zu\n", i, back);
        break;
      case 4:
        std::snprintf(line, sizeof line, "L%zu: DB %zu ; one byte\n", i, i % 256);
        break;
      case 1:
      case 5:
        std::snprintf(line, sizeof line, "L%zu: EQU L%zu+%zu ; offset into the table\n", i, back,
                      i % 7);
        break;
      default:
        std::snprintf(line, sizeof line, "L%zu:\n", i);
        break;
    }
    source += line;
  }
  return source;
}

std::filesystem::path write_nested_includes(const std::filesystem::path& dir, std::size_t depth) {
  std::filesystem::create_directories(dir);
  for (std::size_t level = 1; level <= depth; ++level) {
    std::ofstream file(dir / ("inc" + std::to_string(level) + ".asm"), std::ios::binary);
    file << "; include level " << level << "\n";
    file << "N" << level << ": DB " << level % 256 << "\n";
    // Include file names are used as written: the full path, whatever the working directory.
    if (level < depth) {
      file << "        #INCLUDE (" << (dir / ("inc" + std::to_string(level + 1) + ".asm")).string()
           << ")\n";
    }
    file << "        DW N" << level << "\n";
  }
  const auto main = dir / "main.asm";
  std::ofstream file(main, std::ios::binary);
  file << "        ORG     &H1000\n";
  if (depth > 0) file << "        #INCLUDE (" << (dir / "inc1.asm").string() << ")\n";
  file << "        DB      0\n";
  return main;
}

}  // namespace hdas::bench
