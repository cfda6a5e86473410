#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace hdas {

// An output being written. Its name shows the old file, or nothing, until the new one is
// complete and checked: the bytes go to a new file beside it that then replaces it whole.
struct OutputTarget {
  std::FILE* file = nullptr;
  // The new file that replace_output() renames over the output's name (a C string that
  // stays where it is, since the signal handler may read it); null when the output is
  // written in place.
  std::unique_ptr<char[]> temporary;
};

// Opens the output `name` for writing bytes; `file` stays null when that fails. A name that
// is a regular file, or not in use, is written to a temporary file in the same directory,
// created exclusively and given the mode of the file it is to replace (a new file gets
// the mode that creating it directly would give). A name that is anything else (a
// symbolic link, a device, a pipe) is written in place, as is a name in a directory that
// refuses new files while the file itself may be written. An existing file that may not
// be written fails as opening it would. Throws std::bad_alloc when the system is out of
// memory.
OutputTarget open_output(const std::string& name);

// Once the file has been closed without an error: renames the temporary file over
// `name`; false when that fails, the temporary file then being removed. True for an
// output written in place.
bool replace_output(OutputTarget& target, const std::string& name);

// Removes the temporary file, if there is one; the name keeps what it had.
void abandon_output(OutputTarget& target);

}  // namespace hdas
