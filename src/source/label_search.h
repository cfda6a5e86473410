#pragma once

#include <string_view>
#include <vector>

#include "source/line_reader.h"

namespace hdas {

// The numbers of the lines of a source file that define `name` by a label (NAME: ..., the
// name of a #MACRO line apart), in order, as the text stands: #IF blocks, #INCLUDE lines
// and macros are not followed. For the notes that point to where a name is defined; the
// run's own reading keeps no such record. `included`: the file is an included one, which
// ends at a 1Ah byte wherever it stands. Reads `file` from its start and leaves its
// cursor where it was.
std::vector<int> label_lines(SourceText& file, std::string_view name, bool included);

}  // namespace hdas
