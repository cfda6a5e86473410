#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hdas {

// A line as a diagnostic names it: the file as it was opened and the line's number in it.
struct DiagnosticPlace {
  std::string_view file;
  int line = 0;
};

// The messages of /g, on their own stream (standard error), in the form compilers write
// and editors and build tools read:
//
//   In file included from lib/io.inc:3,
//                    from prog.asm:12:
//   lib/defs.inc:7: error: Undefined LABEL [code 15]
//   lib/defs.inc:7: note: ...
//   hd61700-as: lib/font.bin: No such file or directory
//
// Every message of this kind is written here and nowhere else. Without a stream (no /g)
// nothing is written.
class Diagnostics {
 public:
  Diagnostics() = default;
  explicit Diagnostics(std::FILE* out) : out_(out) {}

  bool enabled() const { return out_ != nullptr; }

  // "FILE:LINE: error: MESSAGE [code N]", MESSAGE from the error table; first the
  // #INCLUDE lines that lead to the file (innermost first in `included_from`), unless
  // the diagnostic before named the same ones.
  void error(DiagnosticPlace where, std::span<const DiagnosticPlace> included_from, unsigned code);
  // "FILE:LINE: warning: TEXT", with the chain as for error().
  void warning(DiagnosticPlace where, std::span<const DiagnosticPlace> included_from,
               std::string_view text);
  // "FILE:LINE: note: TEXT" at the place of the error or warning written last (a note
  // explains it, so it follows it); nothing before the first of them.
  void note(std::string_view text);
  // "FILE:LINE: note: TEXT" at a place of its own, such as the line that used the macro
  // an error stands in.
  void note_at(DiagnosticPlace where, std::string_view text);
  // "hd61700-as: NAME: REASON": a file that cannot be opened, read, created or written.
  void failure(std::string_view name, std::string_view reason);

 private:
  void write_chain(std::span<const DiagnosticPlace> included_from);
  void write_line(DiagnosticPlace where, std::string_view kind, std::string_view text);
  void put(std::string_view text);

  std::FILE* out_ = nullptr;
  std::string text_;  // the message being composed
  // The chain written last, as "FILE:LINE" texts, and the place of the last error or
  // warning, both copied: the files they name may be closed by the time a note comes.
  std::vector<std::string> last_chain_;
  std::string last_file_;
  int last_line_ = 0;
  bool has_last_ = false;
};

}  // namespace hdas
