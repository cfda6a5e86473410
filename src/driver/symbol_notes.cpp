#include "driver/symbol_notes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/shown_text.h"
#include "common/upper_case.h"
#include "hd61700/suggestions.h"
#include "source/label_search.h"
#include "source/line_reader.h"

namespace hdas {
namespace {

constexpr std::size_t MostEdits = 2;

// The lines of a file of the run that define `name` by a label: the main source as it is
// held, any other file read again from the path it was opened by. A file that cannot be
// read again, or holds NUL bytes (an #INCBIN file), has none.
std::vector<int> labels_in_file(SourceStack& sources, std::size_t file, std::string_view name) {
  if (file == 0) return label_lines(sources.main, name, false);
  if (file > sources.dependencies.size()) return {};
  SourceText text;
  try {
    if (!load_source(sources.dependencies[file - 1], text)) return {};
  } catch (const std::bad_alloc&) {
    return {};
  }
  if (std::memchr(text.bytes.data(), '\0', text.bytes.size()) != nullptr) return {};
  return label_lines(text, name, true);
}

// The line being reported and the lines that led to it, in the order they are read back
// from: the line itself, then each #INCLUDE line out to the main source. For a line of a
// macro's body it is the line that used the macro first (the outermost use), alone.
std::vector<SourcePlace> reading_chain(const SourceStack& sources) {
  if (sources.line_in_expansion) {
    const std::vector<SourceStack::Use> uses = sources.expansion_chain();
    if (uses.empty()) return {};
    return {uses.back().at};
  }
  std::vector<SourcePlace> chain{sources.line_place};
  for (const SourcePlace& place : sources.inclusion_chain()) chain.push_back(place);
  return chain;
}

// The first definition of `name` after the use being reported, in reading order: later in
// the use's file, then after each #INCLUDE line that led to it.
std::optional<SourcePlace> later_definition(SourceStack& sources, std::string_view name) {
  for (const SourcePlace& place : reading_chain(sources)) {
    for (const int line : labels_in_file(sources, place.file, name)) {
      if (line > place.line) return SourcePlace{place.file, line};
    }
  }
  return std::nullopt;
}

// A definition of `name` before the line being reported: earlier in its file or before an
// #INCLUDE line that led to it, else anywhere in another file the run has read.
std::optional<SourcePlace> earlier_definition(SourceStack& sources, std::string_view name) {
  const std::vector<SourcePlace> chain = reading_chain(sources);
  for (const SourcePlace& place : chain) {
    const std::vector<int> lines = labels_in_file(sources, place.file, name);
    if (!lines.empty() && lines.front() < place.line) return SourcePlace{place.file, lines.front()};
  }
  for (std::size_t file = 1; file <= sources.dependencies.size(); ++file) {
    const bool read_already = std::any_of(chain.begin(), chain.end(),
                                          [file](const SourcePlace& p) { return p.file == file; });
    if (read_already) continue;
    const std::vector<int> lines = labels_in_file(sources, file, name);
    if (!lines.empty()) return SourcePlace{file, lines.front()};
  }
  return std::nullopt;
}

// Whether a line of a macro's body defines `name` by a label, as written.
bool body_defines(const Macro& macro, std::string_view name) {
  const auto fields = std::make_unique<Fields>();
  for (const std::string& line : macro.body) {
    if (line.find(name) == std::string::npos) continue;
    fields->clear();
    if (split_fields(line, *fields) == Ok && fields->has_label && fields->label_text == name) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string_view> close_symbol(const SymbolTable& symbols, std::string_view name) {
  std::string key;
  copy_upper(key, name);
  std::optional<std::string_view> best;
  std::size_t best_edits = MostEdits + 1;
  std::string upper;
  for (const Symbol symbol : symbols.symbols()) {
    // Only a name of about the same length can be close enough.
    const std::size_t longer = std::max(symbol.name.size(), key.size());
    const std::size_t shorter = std::min(symbol.name.size(), key.size());
    if (longer - shorter > MostEdits) continue;
    copy_upper(upper, symbol.name);
    const std::size_t edits = edit_distance(key, upper);
    if (edits < best_edits && (edits == 0 || edits < shorter)) {
      best = symbol.name;
      best_edits = edits;
      if (edits == 0) break;
    }
  }
  return best;
}

void undefined_symbol_notes(const Statement& statement, StatementContext& context,
                            std::vector<ErrorNote>& notes) {
  const std::string_view name = context.symbols.undefined_name();
  // Every error 15 comes from an expression of the line itself, which noted the name.
  if (name.empty() || statement.text.find(name) == std::string_view::npos) return;
  std::string directive;
  copy_upper(directive, statement.fields.mnemonic_text);
  // In the first pass an error 15 is a use that needs the value at once; in the second an
  // EQU (defined in that pass, from its own line on) is the only such use.
  std::string text;
  if (context.pass == Pass::First || directive == "EQU") {
    if (const auto later = later_definition(context.sources, name)) {
      text = quoted_text(name) + " is defined only at " + line_reference(context.sources, *later) +
             ", after this use";
    }
  }
  if (text.empty()) {
    text = quoted_text(name) + " is not defined";
    if (const auto close = close_symbol(context.symbols, name)) {
      text += "; did you mean " + quoted_text(*close) + "?";
    }
  }
  if (directive == "#IF") {
    text += " (a name can also be defined on the command line: " + shown_text(name) + "=0)";
  }
  notes.push_back({text, std::nullopt});
}

void duplicate_symbol_notes(const Statement& statement, StatementContext& context,
                            std::vector<ErrorNote>& notes) {
  const Fields& f = statement.fields;
  if (!f.has_label) return;
  const std::string_view name = f.label_text;
  for (const SetSymbol& entry : context.set_symbols) {
    if (entry.name == name) {
      notes.push_back({quoted_text(name) + " is defined on the command line", std::nullopt});
      return;
    }
  }
  SourceStack& sources = context.sources;
  if (sources.line_in_expansion) {
    const std::vector<SourceStack::Use> uses = sources.expansion_chain();
    if (!uses.empty() && uses.front().macro != nullptr && body_defines(*uses.front().macro, name)) {
      notes.push_back({"every use of macro " + quoted_text(uses.front().macro->name) + " defines " +
                           quoted_text(name) + " again; " + quoted_text(std::string(name) + "\\@") +
                           " gives each use a label of its own",
                       std::nullopt});
      return;
    }
  }
  if (const auto first = earlier_definition(sources, name)) {
    notes.push_back({quoted_text(name) + " was first defined here", *first});
  }
}

}  // namespace hdas
