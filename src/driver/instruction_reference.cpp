/*
 * Builds a plain-text reference of the instruction set and prints it for its own command-line
 * option. One mnemonic yields one section, no mnemonic yields the whole dialect grouped by family,
 * and both end in the same legend. The text is completed in a string before any of it is printed;
 * an empty string means the mnemonic is unknown, which the runner turns into an error with the
 * closest names. The runner reads arguments from index 2 on and relies on the caller having
 * checked the option before it.
 */
#include "driver/instruction_reference.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/format.h"
#include "common/shown_text.h"
#include "hd61700/descriptions.h"

namespace hdas {
namespace {

// The distinct mnemonics of the rows' spellings in a dialect, in the order met.
std::string names_in(const InstructionForms& forms, std::span<const InstructionForms::Use> uses,
                     Dialect dialect) {
  std::vector<std::string> names;
  for (const InstructionForms::Use& use : uses) {
    for (const Spelling& s : forms.spellings(use.row, dialect)) {
      if (std::find(names.begin(), names.end(), s.mnemonic) == names.end()) {
        names.push_back(s.mnemonic);
      }
    }
  }
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  // The dash keeps an entry on the names line for a dialect that has no spelling of these rows.
  return out.empty() ? "-" : out;
}

// A line already at or past the width is left whole; the test also keeps the unsigned subtraction
// from wrapping.
void pad(std::string& line, std::size_t width) {
  if (line.size() < width) line.append(width - line.size(), ' ');
}

// One mnemonic of the dialect: a heading, then one line per row it reaches.
void write_mnemonic(const InstructionForms& forms, std::string_view mnemonic, Dialect dialect,
                    std::string& out) {
  const std::vector<InstructionForms::Use> uses = forms.uses(mnemonic, dialect);
  // Returning with `out` untouched is how the caller learns that the dialect lacks the mnemonic.
  if (uses.empty()) return;
  out += uses.front().spelling->mnemonic;
  out += " - ";
  std::string family(family_title(row_family(TemplateTable[uses.front().row])));
  // Changes A to Z only, whatever the locale.
  for (char& c : family) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  out += family + "\n ";
  for (const Dialect d : Dialects) {
    out += " " + std::string(dialect_name(d)) + ": " + names_in(forms, uses, d) + " ";
  }
  // Each entry ends in a space that joins the next one's leading space to form a gap of two; the
  // last entry has no successor, so its space goes.
  out.pop_back();
  out += "\n";

  struct Line {
    std::array<std::string, 6> cells;
    std::string notes;
  };
  std::vector<Line> lines;
  // The headings are stored as an ordinary line so that they count towards the column widths too.
  lines.push_back({{"Form", "Len", "Code", "LEVEL 0", "Example", "Bytes"}, ""});
  for (const InstructionForms::Use& use : uses) {
    const InsnTemplate& row = TemplateTable[use.row];
    const Spelling& s = *use.spelling;
    const std::optional<Example>& example = forms.example(use.row, dialect);
    const std::string_view named = specific_register(row);
    std::string level0 = "yes";
    // A row not picked at level 0 shows the one register it is tied to. For a row that names SY
    // this reads "#1 only" in the EU dialect and "$SY only" in the others.
    if (!picked_at_level0(use.row)) {
      level0 = dialect == Dialect::EU ? "#" + std::to_string(named == "SX"   ? 0
                                                             : named == "SY" ? 1
                                                                             : 2)
                                      : "$" + std::string(named);
      level0 += " only";
    }
    Line line{{s.operands.empty() ? "-" : s.operands, std::to_string(row.length), row_code(use.row),
               level0, s.example, example ? spaced_hex(example->bytes) : "-"},
              ""};
    std::vector<std::string> notes;
    if (is_relative_jump(row)) notes.push_back("relative jump");
    if (const std::string word = row_word_code(use.row); !word.empty()) {
      notes.push_back("/w: " + word);
    }
    if (s.warned) notes.push_back("listed with a warning: read as " + std::string(row.name_view()));
    for (const std::string& n : notes) line.notes += (line.notes.empty() ? "" : "; ") + n;
    lines.push_back(std::move(line));
  }
  // The widths need a pass over all lines before the first can be written.
  std::array<std::size_t, 6> widths{};
  for (const Line& line : lines) {
    for (std::size_t c = 0; c < widths.size(); ++c) {
      widths[c] = std::max(widths[c], line.cells[c].size());
    }
  }
  for (const Line& line : lines) {
    std::string text = "   ";
    for (std::size_t c = 0; c < widths.size(); ++c) {
      text += line.cells[c];
      // The cell is already in `text`, so only the rest of the column and a gap of two are added:
      // a cell of 3 in a column of 5 gets 4 spaces. The last column is filled only when a note
      // follows it.
      if (c + 1 < widths.size() || !line.notes.empty())
        pad(text, text.size() + widths[c] - line.cells[c].size() + 2);
    }
    text += line.notes;
    while (text.ends_with(' ')) text.pop_back();
    out += text + "\n";
  }
}

void write_legend_entries(std::span<const LegendEntry> entries, std::string& out) {
  std::size_t width = 0;
  for (const LegendEntry& e : entries) width = std::max(width, e.notation.size());
  for (const LegendEntry& e : entries) {
    std::string line = "  " + std::string(e.notation);
    // The line starts with two spaces, so a width of 4 more than the longest notation leaves two
    // before its meaning.
    pad(line, width + 4);
    out += line + std::string(e.meaning) + "\n";
  }
}

void write_legend(std::string& out) {
  out += "Examples stand at address 7000h. Operands:\n";
  write_legend_entries(OperandLegend, out);
  out += "Code:\n";
  write_legend_entries(CodeLegend, out);
  out += "LEVEL 0:\n";
  write_legend_entries(LevelLegend, out);
}

void print(std::FILE* file, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), file);
}

}  // namespace

bool wants_instruction_reference(std::span<const std::string_view> arguments) {
  if (arguments.size() < 2 || arguments[1] != InstructionsOption) return false;
  std::error_code error;
  // The link itself is examined, so a dangling link still counts as an existing name. With the
  // error argument a failed query does not throw; it gives a type other than not_found unless the
  // name is really absent.
  const std::filesystem::file_status status = std::filesystem::symlink_status(
      std::filesystem::path(std::string(InstructionsOption)), error);
  // Only a name that is certainly free starts the reference; anything else is assembled
  // (or refused) as before.
  return status.type() == std::filesystem::file_type::not_found;
}

std::string instruction_reference_text(const InstructionForms& forms, std::string_view mnemonic,
                                       Dialect dialect) {
  std::string out;
  if (!mnemonic.empty()) {
    write_mnemonic(forms, mnemonic, dialect, out);
    // Leaves before the legend is added, since an unknown mnemonic must give an empty text.
    if (out.empty()) return out;
  } else {
    // The dialect's mnemonics by family, each family in the order of the rows.
    std::vector<std::pair<std::uint16_t, std::string>> ordered;
    for (const std::string& m : forms.mnemonics(dialect)) {
      // Each mnemonic is keyed by the first row it reaches, which also decides the family it is
      // listed under, even if later rows belong to another.
      ordered.emplace_back(forms.uses(m, dialect).front().row, m);
    }
    // Pairs compare by row first and by name second, so mnemonics that share a first row come out
    // in name order.
    std::sort(ordered.begin(), ordered.end());
    for (const Family family : Families) {
      std::string section;
      for (const auto& [row, m] : ordered) {
        if (row_family(TemplateTable[row]) != family) continue;
        section += "\n";
        write_mnemonic(forms, m, dialect, section);
      }
      // A family without a mnemonic in this dialect gets no title.
      if (section.empty()) continue;
      const std::string title = std::string(family_title(family)) + " (" +
                                std::string(dialect_name(dialect)) + " dialect)";
      out += (out.empty() ? "" : "\n") + title + "\n" + std::string(title.size(), '=') + "\n" +
             section;
    }
  }
  out += "\n";
  write_legend(out);
  return out;
}

int run_instruction_reference(std::span<const std::string_view> arguments, std::FILE* out,
                              std::FILE* err) {
  Dialect dialect = Dialect::AI;
  std::string_view mnemonic;
  for (std::size_t i = 2; i < arguments.size(); ++i) {
    // Dialect options may stand before or after the mnemonic, and the last one given wins.
    if (const std::optional<Dialect> named = dialect_option(arguments[i])) {
      dialect = *named;
      continue;
    }
    // An empty argument is refused here because an empty mnemonic means the whole reference
    // further on.
    if (!mnemonic.empty() || arguments[i].empty() || arguments[i].starts_with('/')) {
      print(err, "hd61700-as: error: " + std::string(InstructionsOption) +
                     " takes one mnemonic and one of /ai, /kc, /eu\n");
      return 1;
    }
    mnemonic = arguments[i];
  }
  const InstructionForms forms;
  const std::string text = instruction_reference_text(forms, mnemonic, dialect);
  // Only a named mnemonic can end up here, as the full reference has at least its legend.
  if (text.empty()) {
    std::string message = "hd61700-as: error: '" + shown_text(mnemonic) +
                          "' is no mnemonic of the " + std::string(dialect_name(dialect)) +
                          " dialect\n";
    const std::vector<std::string> closest = forms.closest_mnemonics(mnemonic, dialect);
    if (!closest.empty()) {
      message += "hd61700-as: note: the closest are";
      for (const std::string& c : closest) message += " " + c;
      message += "\n";
    }
    print(err, message);
    return 1;
  }
  print(out, text);
  // Pushes out what is still buffered, so that a failure to write it becomes exit status 1.
  return std::fflush(out) == 0 ? 0 : 1;
}

}  // namespace hdas
