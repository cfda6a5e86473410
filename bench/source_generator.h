#pragma once

#include <cstddef>
#include <string>

namespace hdas::bench {

// A source of `labels` distinct labels: label lines, data lines and EQU lines that refer
// back to earlier labels, some with comments. Three bytes per eight labels keep even
// 131072 labels inside 64 KiB.
std::string generate_source(std::size_t labels);

}  // namespace hdas::bench
