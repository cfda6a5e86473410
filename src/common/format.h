#pragma once

#include <string>

namespace hdas {

// Appends printf-style formatted text to `out`.
void append_format(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace hdas
