/*
 * Composes text in memory and hands it to the stream with its length known, so "%" in a file name
 * or message is plain text. An error or warning goes through write_chain(), then write_line(), and
 * then records its place for note() to reuse; note_at() and failure() leave both that place and
 * the remembered chain alone. The public writers test enabled() first because put() uses the
 * stream unchecked.
 */
#include "output/diagnostics.h"

#include "common/errors.h"
#include "common/format.h"
#include "common/shown_text.h"

namespace hdas {
namespace {

std::string place_text(DiagnosticPlace place) {
  std::string text = shown_text(place.file, WholeText);
  append_format(text, ":%d", place.line);
  return text;
}

}  // namespace

void Diagnostics::put(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), out_);
}

// The layout of GCC: the nearest #INCLUDE line first, the outermost last; the later lines
// are indented under the first one's "from".
void Diagnostics::write_chain(std::span<const DiagnosticPlace> included_from) {
  std::vector<std::string> chain;
  for (const DiagnosticPlace& place : included_from) chain.push_back(place_text(place));
  if (chain == last_chain_) return;
  text_.clear();
  for (std::size_t k = 0; k < chain.size(); ++k) {
    text_ += k == 0 ? "In file included from " : "                 from ";
    text_ += chain[k];
    text_ += k + 1 < chain.size() ? ",\n" : ":\n";
  }
  put(text_);
  // An empty chain is stored too, though it prints nothing: after errors in an include and then in
  // the main file, the next error in that include prints its chain again.
  last_chain_ = std::move(chain);
}

void Diagnostics::write_line(DiagnosticPlace where, std::string_view kind, std::string_view text) {
  text_ = place_text(where);
  text_ += ": ";
  text_ += kind;
  text_ += ": ";
  text_ += text;
  text_ += '\n';
  put(text_);
}

void Diagnostics::error(DiagnosticPlace where, std::span<const DiagnosticPlace> included_from,
                        unsigned code) {
  if (!enabled()) return;
  write_chain(included_from);
  // Kept apart from text_, which write_line() overwrites before it appends the message.
  std::string message(error_message(code));
  append_format(message, " [code %u]", code);
  write_line(where, "error", message);
  last_file_ = where.file;
  last_line_ = where.line;
  has_last_ = true;
}

void Diagnostics::warning(DiagnosticPlace where, std::span<const DiagnosticPlace> included_from,
                          std::string_view text) {
  if (!enabled()) return;
  write_chain(included_from);
  write_line(where, "warning", text);
  last_file_ = where.file;
  last_line_ = where.line;
  has_last_ = true;
}

void Diagnostics::note(std::string_view text) {
  if (!enabled() || !has_last_) return;
  // The place is not recorded again, so several notes in a row all name the same line.
  write_line({last_file_, last_line_}, "note", text);
}

void Diagnostics::note_at(DiagnosticPlace where, std::string_view text) {
  if (!enabled()) return;
  write_line(where, "note", text);
}

void Diagnostics::failure(std::string_view name, std::string_view reason) {
  if (!enabled()) return;
  text_ = "hd61700-as: ";
  text_ += shown_text(name, WholeText);
  text_ += ": ";
  text_ += reason;
  text_ += '\n';
  put(text_);
}

}  // namespace hdas
