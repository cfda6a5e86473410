#pragma once

// The files of a run: the input read whole, the source written whole.

#include <cstddef>
#include <string>

#include "common/whole_file.h"

namespace hdas::dis {

// No program text or image is this long (a .pas text of 64 K words is about 0.5 MB).
inline constexpr std::size_t MaxInputSize = 8u << 20;

// The whole content of a regular file of at most MaxInputSize bytes; false with the
// reason ("No such file or directory", "Is a directory", "Not a regular file", ...).
// Throws std::bad_alloc when there is no memory, also for opening the file.
bool read_input_file(const std::string& path, FileBytes& content, std::string& reason);

// Writes `text` as the whole content of the file, replacing an existing regular file only
// once the new content is complete (as the assembler's outputs); false with the system's
// reason when it cannot be created, written or closed. Every output of the program goes
// through here.
bool write_whole_file(const std::string& path, const std::string& text, std::string& reason);

}  // namespace hdas::dis
