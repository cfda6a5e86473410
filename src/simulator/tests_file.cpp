/*
 * Reads a tests file into cases, each with its name, its line number and its parsed run options.
 * read_tests takes the text line by line, cuts a line at its first colon, has split_words break up
 * the rest and passes the words to collect_run_arguments. The first bad line ends the reading with
 * a failure; the cases before it stay in out.
 */
#include "simulator/tests_file.h"

#include "common/text_lines.h"

namespace hdas::sim {
namespace {

// The words of the options: false for a quote that is not closed.
bool split_words(std::string_view text, std::vector<std::string>& out) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (is_blank(text[at])) {
      ++at;
      continue;
    }
    std::string word;
    while (at < text.size() && !is_blank(text[at])) {
      const char c = text[at];
      // A quote may open inside a word and joins what touches it: a"b c"d is the one word ab cd.
      // An empty pair '' standing alone gives an empty word.
      if (c == '\'' || c == '"') {
        const std::size_t close = text.find(c, at + 1);
        if (close == std::string_view::npos) return false;
        word.append(text.substr(at + 1, close - at - 1));
        at = close + 1;
      } else {
        word += c;
        ++at;
      }
    }
    out.push_back(std::move(word));
  }
  return true;
}

}  // namespace

bool read_tests(std::string_view content, std::vector<TestCase>& out, TestsFailure& failure) {
  out.clear();
  std::size_t number = 0;
  while (!content.empty()) {
    std::string_view line = take_line(content);
    // Blank and comment lines are counted too, so that the number matches the file.
    ++number;
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    const auto fail = [&](std::string message) {
      failure = {number, std::move(message)};
      return false;
    };
    // Only the first colon divides the line; later ones belong to the options.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return fail("not \"NAME: OPTIONS...\": no colon");
    const std::string_view name = trim_blanks(line.substr(0, colon));
    if (name.empty()) return fail("a case without a name before its colon");
    std::vector<std::string> words;
    if (!split_words(line.substr(colon + 1), words)) return fail("a quote that is not closed");
    std::vector<std::string_view> views(words.begin(), words.end());
    TestCase test{std::string(name), number, {}};
    std::string message;
    if (!collect_run_arguments(views, test.arguments, message)) return fail(message);
    out.push_back(std::move(test));
  }
  return true;
}

}  // namespace hdas::sim
