#include "source/include.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/file_identity.h"
#include "source/line_reader.h"

namespace hdas {

Error parenthesised_file_name(const Fields& fields, std::string& name) {
  if (fields.operand_count == 0) return IllegalOperand;
  const std::string_view operand = fields.operand_text[1];
  if (operand.size() < 3) return InvalidIncludeFileName;
  if (operand.front() != '(' || operand.back() != ')') return IllegalOperand;
  // Further operand fields are ignored.
  name.assign(operand.substr(1, operand.size() - 2));
  return Ok;
}

void record_dependency(SourceStack& sources, std::string_view name) {
  std::vector<std::string>& seen = sources.dependencies;
  if (std::find(seen.begin(), seen.end(), name) == seen.end()) seen.emplace_back(name);
}

Error include_directive(StatementContext& context, Statement& statement) {
  SourceStack& sources = context.sources;
  // A file that includes itself, directly or through others, ends here too.
  if (sources.include_depth() >= SourceStack::MaxIncludeDepth) return CouldNotNestInclude;
  std::string name;
  if (const Error e = parenthesised_file_name(statement.fields, name); e != Ok) return e;

  SourceStack::Include file;
  // The name is used as written: no case change, no default extension, not relative to
  // the including file. Only a regular file is read: a directory holds no lines, and a
  // device or pipe could block or never end. One of the run's own outputs is refused: it
  // is being replaced.
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(name, ignored) || names_one_of(context.outputs, name) ||
      !load_source(name, file.text)) {
    return InvalidIncludeFileName;
  }
  record_dependency(sources, name);
  // The counter starts at -1: the count step after this line brings it to 0, so that the
  // file's first line is line 1.
  file.line_count = -1;
  sources.includes.push_back(std::move(file));
  return Ok;
}

}  // namespace hdas
