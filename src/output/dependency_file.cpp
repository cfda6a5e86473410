#include "output/dependency_file.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace hdas {
namespace {

// How GNU make reads a name in a rule, found out with make itself (4.3); what each
// character needs, and why:
// - "$" starts a variable reference everywhere: "$$".
// - A blank ends the name and "#" starts a comment; ":" ends the targets, and in the
//   prerequisites would start a static pattern; "%" makes a target a pattern; "|" starts
//   the order-only prerequisites. Each is quoted with "\", the backslashes right before it
//   doubled (make halves a run of backslashes before such a character).
// - "=" would make the line a variable assignment, ";" would start a recipe, "&" right
//   before the colon would group the targets, and a quoted tab in a target would be read
//   as a blank: these come out of a function call that expands to them ("$(if ,,=)"),
//   which make looks into only after it has decided what the line is.
// - Targets and prerequisites are file name patterns: "*", "?" and "[" are quoted with
//   "\" for the pattern matcher, and then every backslash of the name is doubled too.
// - Make strips blanks (tab, vertical tab and form feed among them) and a backslash at
//   the end of a name, form feed and vertical tab at its start, and expands a "~" at the
//   start (after "./"). Such a character stands alone in a pattern bracket, "[~]", which
//   matches the file of that name; when the file has gone, target and prerequisite stay
//   the same text, so the empty rule still matches.
// What make cannot be told: a line end, a name that is nothing but blanks, a name that
// looks like an archive member ("lib(member)"), a special target (".PHONY" and the like,
// also after "./"), and a target with "%" that needs pattern quoting (the matcher removes
// the quoting before make looks for "%").
constexpr std::string_view SpecialTargets[] = {
    ".PHONY",
    ".SUFFIXES",
    ".DEFAULT",
    ".PRECIOUS",
    ".INTERMEDIATE",
    ".SECONDARY",
    ".SECONDEXPANSION",
    ".DELETE_ON_ERROR",
    ".IGNORE",
    ".LOW_RESOLUTION_TIME",
    ".SILENT",
    ".EXPORT_ALL_VARIABLES",
    ".NOTPARALLEL",
    ".ONESHELL",
    ".POSIX",
    ".NOTINTERMEDIATE",
    ".WAIT",
};
// Words that right after the colon begin a target-specific variable definition.
constexpr std::string_view VariableKeywords[] = {"define", "undefine", "override",
                                                 "export", "unexport", "private"};

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The name as make files it: without leading "./" and the slashes after it.
std::string_view without_dot_slash(std::string_view name) {
  while (name.size() > 2 && name.starts_with("./")) {
    name.remove_prefix(2);
    while (name.starts_with('/')) name.remove_prefix(1);
  }
  return name;
}

// The character at `at` stands alone in a pattern bracket.
bool needs_bracket(std::string_view name, std::size_t at) {
  const char c = name[at];
  if (at + 1 == name.size() && (is_blank(c) || c == '\\')) return true;
  if (at == 0 && (c == '\v' || c == '\f')) return true;
  return c == '~' && name.substr(0, at).find_first_not_of("./") == std::string_view::npos;
}

bool needs_pattern_quoting(std::string_view name) {
  if (name.find_first_of("*?[") != std::string_view::npos) return true;
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (needs_bracket(name, at)) return true;
  }
  return false;
}

bool looks_like_archive_member(std::string_view name) {
  const std::size_t open = name.find('(');
  return open != std::string_view::npos && name.ends_with(')') && name.size() - 1 != open + 1;
}

bool make_can_read(std::string_view name, bool as_target) {
  if (name.find_first_of("\r\n") != std::string_view::npos) return false;
  const std::string_view filed = without_dot_slash(name);
  if (filed.find_first_not_of(" \t\v\f") == std::string_view::npos) return false;
  if (looks_like_archive_member(name)) return false;
  if (std::find(std::begin(SpecialTargets), std::end(SpecialTargets), filed) !=
      std::end(SpecialTargets)) {
    return false;
  }
  return !(as_target && name.find('%') != std::string_view::npos && needs_pattern_quoting(name));
}

}  // namespace

std::optional<std::string> make_escaped(std::string_view name, MakePlace place) {
  const bool target = place == MakePlace::Target;
  if (!make_can_read(name, target)) return std::nullopt;
  const bool pattern = needs_pattern_quoting(name);
  std::string out;
  if (place == MakePlace::FirstPrerequisite &&
      std::find(std::begin(VariableKeywords), std::end(VariableKeywords), name) !=
          std::end(VariableKeywords)) {
    out = "./";  // make drops it again
  }
  std::string backslashes;  // those of the name not yet written, as the matcher reads them
  for (std::size_t at = 0; at < name.size(); ++at) {
    const char c = name[at];
    if (needs_bracket(name, at)) {
      out += backslashes;
      backslashes.clear();
      out += '[';
      if (c == '\\') {
        out += "\\\\";
      } else if (c == ' ') {
        out += "\\ ";
      } else if (c == '\t') {
        out += target ? "$(if ,,\\\t)" : "\\\t";
      } else {
        out += c;
      }
      out += ']';
      continue;
    }
    if (c == '\\') {
      backslashes += pattern ? "\\\\" : "\\";
      continue;
    }
    std::string text;
    const bool quoted =
        c == ' ' || c == '\t' || c == ':' || c == '#' || c == ';' || (target ? c == '%' : c == '|');
    if (quoted) {
      text = backslashes + backslashes + '\\';
    } else if (c != '=') {
      text = backslashes;
    }
    if (pattern && (c == '*' || c == '?' || c == '[')) text += '\\';
    text += c == '$' ? std::string_view("$$") : std::string_view(&c, 1);
    if (c == '=') {
      out += backslashes;
      out += "$(if ,,=)";
    } else if (c == ';' || (target && c == '\t') || (target && c == '&' && at + 1 == name.size())) {
      out += "$(if ,," + text + ")";
    } else {
      out += text;
    }
    backslashes.clear();
  }
  out += backslashes;
  return out;
}

std::optional<std::string> format_dependency_file(std::string_view target, std::string_view source,
                                                  std::span<const std::string> files,
                                                  std::string* unusable) {
  const auto refuse = [unusable](std::string_view name) -> std::optional<std::string> {
    if (unusable != nullptr) unusable->assign(name);
    return std::nullopt;
  };
  std::vector<std::string_view> prerequisites;
  std::unordered_set<std::string_view> seen{source};
  for (const std::string& file : files) {
    if (seen.insert(file).second) prerequisites.push_back(file);
  }
  const std::optional<std::string> rule_target = make_escaped(target, MakePlace::Target);
  if (!rule_target) return refuse(target);
  const std::optional<std::string> first = make_escaped(source, MakePlace::FirstPrerequisite);
  if (!first) return refuse(source);
  std::string out = *rule_target + ": " + *first;
  std::string empty_rules;
  for (const std::string_view file : prerequisites) {
    const std::optional<std::string> as_prerequisite = make_escaped(file, MakePlace::Prerequisite);
    const std::optional<std::string> as_target = make_escaped(file, MakePlace::Target);
    if (!as_prerequisite || !as_target) return refuse(file);
    out += " \\\n  " + *as_prerequisite;
    empty_rules += '\n' + *as_target + ":\n";
  }
  out += '\n';
  return out + empty_rules;
}

}  // namespace hdas
