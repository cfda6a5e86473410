#include "common/format.h"

#include <cstdarg>
#include <cstdio>

namespace hdas {

void append_format(std::string& out, const char* format, ...) {
  char buffer[256];
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer) {
    out.append(buffer, static_cast<std::size_t>(length));
  } else if (length > 0) {
    const std::size_t old_size = out.size();
    out.resize(old_size + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(out.data() + old_size, static_cast<std::size_t>(length) + 1, format, again);
    out.resize(old_size + static_cast<std::size_t>(length));
  }
  va_end(again);
}

}  // namespace hdas
