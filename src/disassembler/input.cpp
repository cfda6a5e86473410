/*
 * Turns the bytes of an input file into a Program with its origin, kind, word mode and, where the
 * format gives them, execute address, start record and name. The content is first recognised by
 * its form: what is no known text becomes a raw image unless it reads like ordinary prose or
 * source, and a known text goes through the object text reader. After that the address comes from
 * the text itself or from the org option, never from both. Both paths end in the same check of
 * size and place in memory, so a Program returned with true is not empty and fits in memory.
 */
#include "disassembler/input.h"

#include <algorithm>

#include "common/format.h"
#include "output/object_text_reader.h"

namespace hdas::dis {
namespace {

constexpr std::uint32_t Memory = 0x10000;  // addresses (words in word mode)

// Bytes that no object text holds: a hint that the content is an image after all.
bool looks_binary(std::string_view content) {
  return std::any_of(content.begin(), content.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes from 80h up do not count as a hint; only control codes other than line ends, tab and
    // the DOS end mark do.
    return b < 0x20 && b != '\n' && b != '\r' && b != '\t' && b != 0x1A;
  });
}

// Printable ASCII with line ends throughout, such as an assembler source or a BASIC
// listing: no program image reads like this. A 1Ah may end it, as DOS texts end.
bool looks_like_text(std::string_view content) {
  if (content.ends_with('\x1A')) content.remove_suffix(1);
  constexpr std::size_t LongestLine = 255;
  std::size_t line = 0;
  bool line_end = false;
  for (const char c : content) {
    if (c == '\n') {
      line_end = true;
      line = 0;
    } else if (c == '\r' || c == '\t' || (c >= 0x20 && c <= 0x7E)) {
      // Tabs and carriage returns count as one character each, so a line of 255 passes and the
      // 256th character makes the content an image.
      if (++line > LongestLine) return false;
    } else {
      return false;
    }
  }
  // At least one newline is required: a short image that happens to be all printable, or an empty
  // file, is not taken for text.
  return line_end;
}

InputKind kind_of(ProgramText text) {
  switch (text) {
    case ProgramText::Basic:
      return InputKind::Basic;
    case ProgramText::Pbf:
      return InputKind::Pbf;
    case ProgramText::Ql:
      return InputKind::Ql;
    case ProgramText::Pascal:
      return InputKind::Pascal;
    case ProgramText::IntelHex:
      return InputKind::IntelHex;
    case ProgramText::None:
      break;
  }
  return InputKind::Raw;
}

// Returns false so that a caller can record the failure and leave in one statement; not_a_program
// stays false.
bool fail(LoadFailure& failure, std::string message, std::size_t line = 0) {
  failure = {line, std::move(message)};
  return false;
}

// The place of the program in memory: it must end by address FFFFh (word FFFFh).
bool check_extent(const Program& program, LoadFailure& failure) {
  if (program.bytes.empty()) return fail(failure, "no bytes to disassemble");
  if (program.word_mode && program.bytes.size() % 2 != 0) {
    return fail(failure, "an odd number of bytes (" + std::to_string(program.bytes.size()) +
                             "): a program assembled with /w holds whole words");
  }
  // The end is one past the last unit: a program whose last byte stands at FFFFh ends at 10000h
  // and passes, while two bytes at FFFFh end at 10001h and fail.
  if (program.end() > Memory) {
    const std::size_t units = program.word_mode ? program.bytes.size() / 2 : program.bytes.size();
    const std::string unit = program.word_mode ? " words at word " : " bytes at ";
    return fail(failure, std::to_string(units) + unit + hex_number(program.origin, 4) +
                             " run past " + (program.word_mode ? "word" : "address") +
                             " &HFFFF, the end of memory");
  }
  return true;
}

}  // namespace

std::string_view input_kind_name(InputKind kind) {
  switch (kind) {
    case InputKind::Raw:
      return "raw image";
    case InputKind::IntelHex:
      return "Intel HEX";
    case InputKind::Basic:
      return ".bas object text";
    case InputKind::Pbf:
      return ".pbf object text";
    case InputKind::Ql:
      return ".ql object text";
    case InputKind::Pascal:
      return ".pas object text";
  }
  return "";
}

bool load_program(std::string_view content, const LoadOptions& options, Program& out,
                  LoadFailure& failure) {
  out = Program{};
  out.word_mode = options.word_mode;
  const ProgramText text = options.raw ? ProgramText::None : recognise_program_text(content);
  if (text == ProgramText::None) {
    if (!options.raw && looks_like_text(content)) {
      // Set directly and not through fail(), because this is the one failure that carries
      // not_a_program.
      failure = {0,
                 "looks like text, not a program image (assembler source? give --raw to read "
                 "it as bytes anyway)",
                 true};
      return false;
    }
    out.kind = InputKind::Raw;
    out.origin = options.org.value_or(0);
    out.bytes.assign(content.begin(), content.end());
    return check_extent(out, failure);
  }
  ReadProgram read;
  ReadFailure read_failure;
  if (!read_program_text(content, options.word_mode, read, read_failure)) {
    // The reader's own hint names no option; --word is the one here.
    constexpr std::string_view WordHint = " (assembled with /w? then read it in word mode)";
    std::string message = read_failure.message;
    if (message.ends_with(WordHint)) {
      message.resize(message.size() - WordHint.size());
      // The second reading in word mode only decides whether the hint is worth giving; its program
      // is dropped, and the message and line stay those of the first failure.
      ReadProgram as_words;
      ReadFailure ignored;
      if (read_program_text(content, true, as_words, ignored)) {
        message += " (assembled with /w? then give --word)";
      }
    }
    if (looks_binary(content)) message += " (a raw image? then give --raw)";
    return fail(failure, message, read_failure.line);
  }
  out.kind = kind_of(read.kind);
  out.bytes = std::move(read.data);
  // The org option is refused only where the text states an address; a text without a header takes
  // it further down.
  if (read.has_header || out.kind == InputKind::IntelHex) {
    if (options.org) {
      return fail(failure, std::string("--org: a ") + std::string(input_kind_name(out.kind)) +
                               " gives its own address");
    }
  }
  if (out.kind == InputKind::IntelHex) {
    if (options.word_mode && read.load_address % 2 != 0) {
      return fail(failure, "the first byte stands at an odd byte address (" +
                               std::to_string(read.load_address) + "), not at a word");
    }
    // The record's address counts bytes, the origin counts words in word mode: byte address 1FFFEh
    // becomes word FFFFh, and 20000h becomes 10000h, which is refused.
    const std::uint32_t origin = options.word_mode ? read.load_address / 2 : read.load_address;
    if (origin >= Memory) {
      return fail(failure, "the first byte stands past the end of memory");
    }
    out.origin = static_cast<std::uint16_t>(origin);
    // A start record of a byte address in memory (of a word in word mode).
    const std::uint32_t start = read.start_address;
    // A start record that cannot be expressed is left out without failing the load: in word mode
    // an odd address such as 2001h, or one from 20000h up.
    if (read.has_start_address && (!options.word_mode || start % 2 == 0) &&
        start < (options.word_mode ? 2 * Memory : Memory)) {
      out.has_start_record = true;
      out.start_record = static_cast<std::uint16_t>(options.word_mode ? start / 2 : start);
    }
  } else if (read.has_header) {
    out.origin = read.start;
    // An execute address of 0 in the header means that there is none.
    if (read.execute != 0) {
      if (read.execute < read.start) {
        return fail(failure,
                    "header: the execute address " + hex_number(read.execute, 4) +
                        " lies below the start address " + hex_number(read.start, 4) +
                        ", which no source gives (START below the first ORG)",
                    1);
      }
      out.has_execute = true;
      out.execute = read.execute;
    }
    if (out.kind == InputKind::Basic || out.kind == InputKind::Pbf) {
      out.has_name = true;
      out.name = read.program_name;
    }
  } else {
    out.origin = options.org.value_or(0);
  }
  return check_extent(out, failure);
}

}  // namespace hdas::dis
