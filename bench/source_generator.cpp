#include "source_generator.h"

#include <cstdio>

namespace hdas::bench {

std::string generate_source(std::size_t labels) {
  std::string source = "        ORG     &H0000\n        START   L0\n";
  source.reserve(labels * 32);
  char line[128];
  for (std::size_t i = 0; i < labels; ++i) {
    const std::size_t back = i / 2;
    switch (i % 8) {
      case 0:
        std::snprintf(line, sizeof line, "L%zu: DW L%zu\n", i, back);
        break;
      case 4:
        std::snprintf(line, sizeof line, "L%zu: DB %zu ; one byte\n", i, i % 256);
        break;
      case 1:
      case 5:
        std::snprintf(line, sizeof line, "L%zu: EQU L%zu+%zu ; offset into the table\n", i, back,
                      i % 7);
        break;
      default:
        std::snprintf(line, sizeof line, "L%zu:\n", i);
        break;
    }
    source += line;
  }
  return source;
}

}  // namespace hdas::bench
