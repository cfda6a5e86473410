#pragma once

// The text of the source, laid out in columns: label, mnemonic, operands, and the
// trailing comments aligned on one column after the longest line that has one. Every line
// stays within the assembler's 255 characters, and a comment holds no control character
// (a 1Ah would end the source there).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hdas::dis {

class SourceText {
 public:
  // `longest_label`: the longest label of the text; the mnemonics stand after it.
  explicit SourceText(std::size_t longest_label);

  // A line with nothing but a comment ("; text"), or an empty line; a long text goes on
  // over further comment lines.
  void comment_line(std::string_view text);
  // A statement; a longer label or mnemonic than the columns have room for pushes what
  // follows on by one blank.
  void line(std::string_view label, std::string_view mnemonic, std::string_view operands,
            std::string_view comment = {});

  // The whole text, lines ending in "\n". A trailing comment that would pass the end of a
  // line is cut short.
  std::string finish() const;

 private:
  struct Comment {
    std::size_t line_start;  // in code_
    std::size_t code_end;    // where the line's code ends in code_ (before its "\n")
    std::size_t at;          // the comment in comments_
    std::size_t size;
  };
  std::size_t label_width_;
  std::string code_;  // every line, the trailing comments left out
  std::string comments_;
  std::vector<Comment> pending_;
  std::size_t widest_ = 0;  // the longest code of a line with a trailing comment
};

}  // namespace hdas::dis
