// How messages show text taken from the input: control bytes escaped, other bytes as they
// are, long texts cut.

#include "common/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace hdas {
namespace {

TEST(ShownText, Cases) {
  const std::string sixty(60, 'A');
  struct Case {
    const char* name;
    std::string text;
    std::size_t most;
    std::string shown;
  } cases[] = {
      {"plain", "LOOP", ShownMost, "LOOP"},
      {"empty", "", ShownMost, ""},
      {"escape sequence", "\x1B[31mRED", ShownMost, "\\x1B[31mRED"},
      {"NUL inside", std::string("A\0B", 3), ShownMost, "A\\x00B"},
      {"tab, line ends, DEL", "\t\r\n\x7F", ShownMost, "\\x09\\x0D\\x0A\\x7F"},
      {"blank and the last printable byte", " ~", ShownMost, " ~"},
      {"UTF-8 as it is", "caf\xC3\xA9", ShownMost, "caf\xC3\xA9"},
      {"Shift-JIS as it is", "\x83\x41\x83\x5C\x81\x40", ShownMost, "\x83\x41\x83\x5C\x81\x40"},
      {"bytes 80h and FFh", "\x80\xFF", ShownMost, "\x80\xFF"},
      {"60 bytes, not cut", sixty, ShownMost, sixty},
      {"61 bytes, cut", sixty + "B", ShownMost, sixty + "..."},
      {"5 MB, cut", std::string(5000000, 'N'), ShownMost, std::string(60, 'N') + "..."},
      // The limit counts the input's bytes; their escapes may make the text longer.
      {"control bytes past the cut", std::string(70, '\x1B'), ShownMost,
       [] {
         std::string s;
         for (int k = 0; k < 60; ++k) s += "\\x1B";
         return s + "...";
       }()},
      {"file name, never cut", std::string(300, 'f') + "\x1B.asm", WholeText,
       std::string(300, 'f') + "\\x1B.asm"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown_text(c.text, c.most), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace hdas
