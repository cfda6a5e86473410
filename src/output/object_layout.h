#pragma once

// The layouts of the object texts, which the writer (object_text) and the reader
// (object_text_reader) share.

#include <cstddef>

namespace hdas::object_layout {

constexpr std::size_t BasicBytesPerLine = 8;
constexpr std::size_t PbfBytesPerLine = 120;
constexpr std::size_t QlBytesPerLine = 24;
constexpr std::size_t QlBytesPerGroup = 6;  // separated by ","
constexpr std::size_t PascalBytesPerLine = 16;
// The line numbers of the BASIC texts: the header's, then the first data line's.
constexpr unsigned BasicHeaderLine = 999;
constexpr unsigned BasicFirstLine = 1000;
constexpr unsigned QlHeaderLine = 1000;
constexpr unsigned QlFirstLine = 1001;
// Ends the .bas, .pbf and .ql texts.
constexpr char EndOfText = '\x1A';

}  // namespace hdas::object_layout
