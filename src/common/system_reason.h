#pragma once

// The operating system's words for a failure, as the messages quote them.

#include <string>

namespace hdas {

// The reason for a failure with this errno value ("No such file or directory").
std::string system_reason(int error_number);

// Why the path cannot be read as a regular file: the system's reason when it cannot be
// reached, "Is a directory" for a directory, "Not a regular file" for a device or pipe.
std::string unusable_file_reason(const std::string& path);

}  // namespace hdas
