#include "source/include.h"

#include <algorithm>
#include <utility>

#include "common/file_identity.h"
#include "common/system_reason.h"
#include "source/line_reader.h"
#include "source/search_path.h"

namespace hdas {

Error parenthesised_file_name(const Fields& fields, std::string& name) {
  if (fields.operand_count == 0) return IllegalOperand;
  const std::string_view operand = fields.operand_text[0];
  if (operand.size() < 3) return InvalidIncludeFileName;
  if (operand.front() != '(' || operand.back() != ')') return IllegalOperand;
  // Further operand fields are ignored.
  name.assign(operand.substr(1, operand.size() - 2));
  return Ok;
}

std::size_t record_dependency(SourceStack& sources, std::string_view name) {
  std::vector<std::string>& seen = sources.dependencies;
  const auto found = std::find(seen.begin(), seen.end(), name);
  if (found != seen.end()) return static_cast<std::size_t>(found - seen.begin()) + 1;
  seen.emplace_back(name);
  return seen.size();
}

Error include_directive(StatementContext& context, const Statement& statement) {
  SourceStack& sources = context.sources;
  // A file that includes itself, directly or through others, ends here too.
  if (sources.include_depth() >= SourceStack::MaxIncludeDepth) return CouldNotNestInclude;
  std::string name;
  if (const Error e = parenthesised_file_name(statement.fields, name); e != Ok) return e;

  // No case change and no default extension. Only a regular file is read: a directory
  // holds no lines, and a device or pipe could block or never end.
  FoundFile found = find_file(name, sources.line_file_name(), context.search_dirs);
  if (!found.found) {
    context.error_details.file_failure = {std::move(found.path), std::move(found.reason), true};
    return InvalidIncludeFileName;
  }
  // One of the run's own outputs is refused: it is being replaced.
  if (context.outputs.holds(found.path)) {
    context.error_details.file_failure = {std::move(found.path), OutputOfTheRun};
    return InvalidIncludeFileName;
  }
  SourceStack::Nested file;
  if (int error_number = 0; !load_source(found.path, file.text, &error_number)) {
    context.error_details.file_failure = {std::move(found.path), system_reason(error_number)};
    return InvalidIncludeFileName;
  }
  file.file = record_dependency(sources, found.path);
  file.opened_at = sources.line_place;
  // The counter starts at -1: the count step after this line brings it to 0, so that the
  // file's first line is line 1.
  file.line_count = -1;
  sources.push_include(std::move(file));
  return Ok;
}

}  // namespace hdas
