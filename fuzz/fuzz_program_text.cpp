// The object text and Intel HEX reader on arbitrary text, in byte and in word mode. A text
// that reads as an object text is written again by the assembler's own writer, and that
// text must read back as the same program.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "output/object_text.h"
#include "output/object_text_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const bool word_mode : {false, true}) {
    hdas::ReadProgram read;
    hdas::ReadFailure failure;
    if (!hdas::read_program_text(text, word_mode, read, failure)) continue;
    if (read.data.empty() || read.data.size() > 0x20000) __builtin_trap();
    hdas::OutputFormat format{};
    if (!hdas::object_format_of(read.kind, format)) continue;
    hdas::ObjectProgram program;
    program.program_name = read.program_name;
    program.start = read.start;
    program.end = read.end;
    program.execute = read.execute;
    program.data = read.data;
    std::string again;
    for (const char c : hdas::format_object_text(format, program)) {
      if (c == '\n') again += '\r';
      again += c;
    }
    hdas::ReadProgram reread;
    if (!hdas::read_program_text(again, word_mode, reread, failure)) __builtin_trap();
    if (reread.data != read.data || reread.start != read.start || reread.end != read.end ||
        reread.execute != read.execute || reread.program_name != read.program_name) {
      __builtin_trap();
    }
  }
  return 0;
}
