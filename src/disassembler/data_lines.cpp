#include "disassembler/data_lines.h"

#include <algorithm>
#include <span>

#include "common/format.h"

namespace hdas::dis {
namespace {

constexpr std::size_t BytesPerLine = 8;
constexpr std::size_t WordsPerLine = 4;
constexpr std::size_t CharactersPerLine = 48;
constexpr std::size_t ShortestText = 4;

bool printable(std::uint8_t b) {
  return b >= 0x20 && b < 0x7F;
}

// Characters as DB operands: in double quotes, or in single quotes around a double quote;
// a text that holds both is split into pieces ("it's",' "A"').
std::string quoted(std::span<const std::uint8_t> text) {
  const std::string_view chars(reinterpret_cast<const char*>(text.data()), text.size());
  std::string out;
  for (std::size_t at = 0; at < chars.size();) {
    const std::size_t double_quote = chars.find('"', at);
    const std::size_t single_quote = chars.find('\'', at);
    // The quote that comes later (or not at all) takes the longer piece.
    const char quote = double_quote >= single_quote ? '"' : '\'';
    const std::size_t end = std::min(chars.size(), quote == '"' ? double_quote : single_quote);
    if (!out.empty()) out += ',';
    out += quote;
    out += chars.substr(at, end - at);
    out += quote;
    at = end;
  }
  return out;
}

class Lines {
 public:
  Lines(const Program& program, std::size_t offset, std::size_t size, const Labels& labels,
        const DataStyle& style)
      : program_(program),
        bytes_(std::span(program.bytes).subspan(offset, size)),
        offset_(offset),
        labels_(labels),
        style_(style),
        pair_(program.word_mode ? 2 : 1),
        text_run_(size + 1, 0) {
    // The printable characters from each byte on.
    for (std::size_t i = size; i-- > 0;) {
      if (printable(bytes_[i])) text_run_[i] = text_run_[i + 1] + 1;
    }
  }

  std::vector<DataLine> lines() {
    // One piece from each label to the next.
    for (std::size_t at = 0; at < bytes_.size();) {
      std::size_t stop = bytes_.size();
      if (const auto next = labels_.next_label(program_.address_at(offset_ + at))) {
        stop = std::min(stop, program_.offset(*next) - offset_);
      }
      piece(at, stop);
      at = stop;
    }
    return std::move(out_);
  }

 private:
  // The characters that a DB "TEXT" line could hold from `at` on, up to `stop`.
  std::size_t text_at(std::size_t at, std::size_t stop) const {
    if (!style_.strings || at % pair_ != 0) return 0;
    const std::size_t n = std::min(text_run_[at], stop - at) / pair_ * pair_;
    return n >= ShortestText ? n : 0;
  }
  // The label of the word at `at`, when it is one of a label inside the program.
  const std::string* word_at(std::size_t at, std::size_t stop) const {
    if (!style_.tables || at % pair_ != 0 || at + 2 > stop) return nullptr;
    const auto value = static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
    if (!program_.contains(value)) return nullptr;
    const std::string* name = labels_.reference(value);
    return name != nullptr ? name : labels_.name_at(value);
  }
  void add(std::size_t at, std::size_t size, std::string_view mnemonic, std::string operands,
           bool bytes) {
    out_.push_back({offset_ + at, size, mnemonic, std::move(operands), bytes});
  }

  void piece(std::size_t at, std::size_t stop) {
    while (at < stop) {
      if (word_at(at, stop) != nullptr) {
        std::string operands;
        std::size_t end = at;
        for (const std::string* name; end - at < 2 * WordsPerLine && (name = word_at(end, stop));
             end += 2) {
          if (!operands.empty()) operands += ',';
          operands += *name;
        }
        add(at, end - at, "DW", std::move(operands), false);
        at = end;
      } else if (const std::size_t n = text_at(at, stop); n != 0) {
        const std::size_t size = std::min(n, CharactersPerLine);
        add(at, size, "DB", quoted(bytes_.subspan(at, size)), false);
        at += size;
      } else {
        // Bytes up to 8, or up to where characters or a word of a table begin.
        std::size_t end = at + pair_;
        while (end < stop && end - at < BytesPerLine && text_at(end, stop) == 0 &&
               word_at(end, stop) == nullptr) {
          end += pair_;
        }
        end = std::min(end, stop);
        std::string operands;
        for (std::size_t i = at; i < end; ++i) {
          if (!operands.empty()) operands += ',';
          operands += "&H";
          operands += hex_text(bytes_[i], 2);
        }
        add(at, end - at, "DB", std::move(operands), true);
        at = end;
      }
    }
  }

  const Program& program_;
  std::span<const std::uint8_t> bytes_;
  std::size_t offset_;
  const Labels& labels_;
  const DataStyle& style_;
  std::size_t pair_;  // lines of whole words in word mode
  std::vector<std::size_t> text_run_;
  std::vector<DataLine> out_;
};

}  // namespace

std::vector<DataLine> data_lines(const Program& program, std::size_t offset, std::size_t size,
                                 const Labels& labels, const DataStyle& style) {
  return Lines(program, offset, size, labels, style).lines();
}

}  // namespace hdas::dis
