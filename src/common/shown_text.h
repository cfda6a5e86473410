#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hdas {

// The most bytes of an input text that a message repeats.
inline constexpr std::size_t ShownMost = 60;
// For a file name, which is never cut: an editor must be able to open it.
inline constexpr std::size_t WholeText = std::string_view::npos;

// Text taken from the input (a source line, a name, an argument, a file name) as a message
// shows it: a control byte (below 20h, and 7Fh) as \xNN, so that no escape sequence
// reaches the terminal and no NUL cuts the line; every other byte as it is, so that UTF-8
// and Shift-JIS stay readable. Of a text longer than `most` bytes the first `most` are
// shown, followed by "...".
std::string shown_text(std::string_view text, std::size_t most = ShownMost);

// The same in single quotes, as a message names a name or a text: 'LOOP'.
std::string quoted_text(std::string_view text, std::size_t most = ShownMost);

}  // namespace hdas
