// The disassembler on arbitrary input. The first byte chooses word mode, the dialect, the
// trailing comments, data labels, a data region and whether the rest is read as a raw
// image or by its content; the second byte the split: tracing or not, tables, the
// register spelling, entry points and a code region. Whatever it is, the source written
// must be one the assembler can read whole: every line within 255 characters, no control
// character but the line ends.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "disassembler/disassembler.h"
#include "disassembler/input.h"
#include "hd61700/forms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const hdas::InstructionForms forms;
  if (size < 2) return 0;
  const std::uint8_t choice = data[0];
  const std::uint8_t split = data[1];
  const std::string_view content(reinterpret_cast<const char*>(data + 2), size - 2);
  hdas::dis::LoadOptions load;
  load.word_mode = (choice & 1) != 0;
  load.raw = (choice & 2) != 0;
  if ((choice & 4) != 0) load.org = static_cast<std::uint16_t>(choice << 8);
  hdas::dis::Program program;
  hdas::dis::LoadFailure failure;
  if (!hdas::dis::load_program(content, load, program, failure)) return 0;
  hdas::dis::DisassemblyOptions options;
  options.dialect = hdas::Dialects[(choice >> 3) % 3];
  options.addresses = (choice & 0x20) != 0;
  options.data_labels = (choice & 0x40) == 0;
  const std::size_t step = program.word_mode ? 2 : 1;
  std::string message;
  if ((choice & 0x80) != 0) {
    // A region as the command line gives one: refused unless it lies inside the program.
    options.data = {{program.address_at(2 * step), program.address_at(5 * step)}};
    if (!hdas::dis::check_data_ranges(program, options.data, message)) return 0;
  }
  options.trace = (split & 1) == 0;
  options.tables = (split & 2) != 0;
  options.specific = (split & 4) != 0;
  const std::size_t units = program.bytes.size() / step;
  if ((split & 8) != 0) {
    // Entry points spread over the program, as the command line would take them.
    for (std::size_t k = 1; k <= 4; ++k) {
      const std::size_t unit = (static_cast<std::size_t>(split >> 5) + 1) * 7 * k % units;
      const std::uint16_t entry = program.address_at(unit * step);
      if (hdas::dis::check_entry(program, entry, options.data, message)) {
        options.entries.push_back(entry);
      }
    }
  }
  if ((split & 0x10) != 0) {
    options.code = {{program.address_at(units / 4 * step), program.address_at(units / 2 * step)}};
    if (!hdas::dis::check_code_ranges(program, options.code, options.data, message)) return 0;
  }
  const std::string text = hdas::dis::disassemble(program, options, forms).text;
  std::size_t column = 0;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\n') {
      column = 0;
      continue;
    }
    if (b < 0x20 || b == 0x7F || ++column > 255) __builtin_trap();
  }
  return 0;
}
