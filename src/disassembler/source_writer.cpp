/*
 * Builds the source text with the trailing comments kept apart, because their common column
 * depends on the widest commented line and is known only after the last one. The line methods
 * append to code_ and note in pending_ where each comment belongs; finish then weaves the two
 * together and changes neither.
 */
#include "disassembler/source_writer.h"

#include <algorithm>

namespace hdas::dis {
namespace {

constexpr std::size_t MnemonicWidth = 8;
constexpr std::size_t Tab = 8;
constexpr std::size_t MaxLine = 255;  // characters before the line end

// A comment's text with every control character as "?".
void append_comment(std::string& out, std::string_view text) {
  for (const char c : text) {
    // Unsigned, so that bytes from 80h up do not compare as negative and turn into "?".
    const auto b = static_cast<unsigned char>(c);
    out += b < 0x20 || b == 0x7F ? '?' : c;
  }
}

}  // namespace

// The 2 is room for the colon and one blank after the longest label.
SourceText::SourceText(std::size_t longest_label)
    : label_width_(std::max(Tab, longest_label + 2)) {}

void SourceText::comment_line(std::string_view text) {
  // Runs once even for an empty text, which gives an empty line.
  do {
    const std::string_view piece = text.substr(0, MaxLine - 2);
    if (!piece.empty()) {
      code_ += "; ";
      append_comment(code_, piece);
    }
    code_ += '\n';
    text.remove_prefix(piece.size());
  } while (!text.empty());
}

void SourceText::line(std::string_view label, std::string_view mnemonic, std::string_view operands,
                      std::string_view comment) {
  const std::size_t start = code_.size();
  const auto pad_to = [&](std::size_t column) {
    // Adds at least one blank, even when the line is already past the column.
    code_.append(std::max(start + column, code_.size() + 1) - code_.size(), ' ');
  };
  if (!label.empty()) {
    code_ += label;
    code_ += ':';
  }
  if (!mnemonic.empty()) {
    pad_to(label_width_);
    code_ += mnemonic;
    if (!operands.empty()) {
      pad_to(label_width_ + MnemonicWidth);
      code_ += operands;
    }
  }
  if (!comment.empty()) {
    pending_.push_back({start, code_.size(), comments_.size(), comment.size()});
    append_comment(comments_, comment);
    widest_ = std::max(widest_, code_.size() - start);
  }
  code_ += '\n';
}

std::string SourceText::finish() const {
  // The next multiple of 8 at least two past the widest code: 22 gives 24, 23 gives 32.
  const std::size_t column = (widest_ + 2 + Tab - 1) / Tab * Tab;
  std::string out;
  out.reserve(code_.size() + comments_.size() + pending_.size() * (column / 2 + 2));
  std::size_t copied = 0;
  for (const Comment& c : pending_) {
    out.append(code_, copied, c.code_end - copied);
    const std::size_t code = c.code_end - c.line_start;
    // At the column; where the line would grow too long, after one blank and cut short.
    std::size_t at = std::max(column, code + 1);
    if (at + 2 + c.size > MaxLine) at = code + 1;
    out.append(c.line_start + at - c.code_end, ' ');
    out += "; ";
    // The inner minimum keeps the unsigned subtraction from wrapping when the code alone passes
    // the limit; no comment text is then added.
    out.append(comments_, c.at, std::min(c.size, MaxLine - std::min(MaxLine, at + 2)));
    copied = c.code_end;
  }
  out.append(code_, copied, std::string::npos);
  return out;
}

}  // namespace hdas::dis
