/*
 * Keeps the macros of a run and turns their bodies and repeat blocks into source text. A
 * definition has its parameters checked, is stored by define(), and gets its body lines through
 * the reference returned; a use then passes the macro to expand_macro_body(). That text may still
 * hold "\#" inside repeat blocks, which repetition_text() replaces later, once for each
 * repetition.
 */
#include "source/macro_table.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "symbols/symbol_table.h"

namespace hdas {

const Macro* MacroTable::find(std::string_view upper_name) const {
  if (macros_.empty()) return nullptr;
  const auto found = macros_.find(std::string(upper_name));
  return found == macros_.end() ? nullptr : &found->second;
}

Macro& MacroTable::define(std::string upper_name, Macro macro) {
  // The reference stays good while other macros are added, since an unordered_map does not move
  // its elements when it rehashes.
  return macros_.insert_or_assign(std::move(upper_name), std::move(macro)).first->second;
}

Error check_macro_parameters(std::span<const std::string> parameters) {
  if (parameters.size() > Macro::MaxParameters) return IllegalMacroParameter;
  for (std::size_t k = 0; k < parameters.size(); ++k) {
    if (check_symbol_name(parameters[k]) != Ok) return IllegalMacroParameter;
    // Searches only the names before this one, so a parameter is not found equal to itself. The
    // comparison is exact: "a" and "A" are two parameters.
    if (std::find(parameters.begin(), parameters.begin() + static_cast<std::ptrdiff_t>(k),
                  parameters[k]) != parameters.begin() + static_cast<std::ptrdiff_t>(k)) {
      return IllegalMacroParameter;
    }
  }
  return Ok;
}

namespace {

// "\@": the number of an expansion or a repeat block, in four digits at least.
std::string expansion_number_text(unsigned number) {
  char text[16];
  // The width is a minimum: 7 gives "0007" and 12345 gives "12345".
  std::snprintf(text, sizeof text, "%04u", number);
  return text;
}

}  // namespace

std::string expand_macro_body(const Macro& macro, std::span<const std::string_view> arguments,
                              std::size_t given, unsigned expansion_number) {
  const std::string number = expansion_number_text(expansion_number);
  const std::string count = std::to_string(given);
  std::string out;
  for (std::size_t n = 0; n < macro.body.size(); ++n) {
    const std::string& line = macro.body[n];
    const bool repeated = n < macro.repeated.size() && macro.repeated[n];
    for (std::size_t at = 0; at < line.size();) {
      const std::size_t slash = line.find('\\', at);
      if (slash == std::string::npos) {
        out.append(line, at);
        break;
      }
      out.append(line, at, slash - at);
      const std::string_view after = std::string_view(line).substr(slash + 1);
      // Tested before the parameter names. "\@" is replaced in repeated lines too, so a repeat
      // block in a macro body shows the expansion's number, not its own.
      if (after.starts_with('@') || (after.starts_with('#') && !repeated)) {
        out += after.front() == '@' ? number : count;
        at = slash + 2;
        continue;
      }
      // The longest parameter name that the text after the backslash begins with.
      std::size_t best = macro.parameters.size();
      for (std::size_t k = 0; k < macro.parameters.size(); ++k) {
        if (after.starts_with(macro.parameters[k]) &&
            (best == macro.parameters.size() ||
             macro.parameters[k].size() > macro.parameters[best].size())) {
          best = k;
        }
      }
      if (best == macro.parameters.size()) {
        out += '\\';
        at = slash + 1;
        continue;
      }
      // The argument goes straight to the output and the scan resumes in `line`, so a backslash
      // inside an argument is not expanded here.
      if (best < arguments.size()) out += arguments[best];
      at = slash + 1 + macro.parameters[best].size();
    }
    out += '\n';
  }
  return out;
}

std::string RepeatBlock::repetition_text(unsigned index) const {
  const std::string number = expansion_number_text(expansion_number);
  const std::string count = std::to_string(index);
  std::string out;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (inner[n]) {
      out += line;
      out += '\n';
      continue;
    }
    for (std::size_t at = 0;;) {
      const std::size_t slash = line.find('\\', at);
      if (slash == std::string::npos) {
        out.append(line, at);
        break;
      }
      const char after = slash + 1 < line.size() ? line[slash + 1] : '\0';
      if (after != '#' && after != '@') {
        // Moves on by the backslash alone, so that a second one right after it is still examined:
        // in repetition 3, "\\#" becomes "\3".
        out.append(line, at, slash + 1 - at);
        at = slash + 1;
        continue;
      }
      out.append(line, at, slash - at);
      out += after == '#' ? count : number;
      at = slash + 2;
    }
    out += '\n';
  }
  return out;
}

}  // namespace hdas
