#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace hdas {

// The text that symbol names may be kept in instead of being copied: the main source.
//
// The rule that makes the shortcut safe, stated here and nowhere else: the driver loads
// the main source once, before the first line is read, and leaves its bytes loaded and
// unchanged until it clears the symbol table at the end of the run. The line reader hands
// out a line where it stands in those bytes when it can (see LineBuffer), and
// Statement::label_in_line() gives the label's bytes where the line holds them, so a name
// that lies wholly inside this text stays valid for as long as the table holds it. Every
// other name (from an included file, whose bytes are released when it ends; from a line
// the reader had to copy; from the command line) lies outside it and is copied.
class KeptText {
 public:
  KeptText() = default;
  explicit KeptText(std::string_view text) : text_(text) {}

  // The offset of `name` in the text when every byte of it lies inside the text.
  std::optional<std::size_t> offset_of(std::string_view name) const {
    // std::less orders pointers into unrelated blocks too.
    const std::less<const char*> before;
    if (name.empty() || before(name.data(), text_.data()) ||
        before(text_.data() + text_.size(), name.data() + name.size())) {
      return std::nullopt;
    }
    return static_cast<std::size_t>(name.data() - text_.data());
  }
  std::string_view at(std::size_t offset, std::size_t size) const {
    return text_.substr(offset, size);
  }

 private:
  std::string_view text_;
};

}  // namespace hdas
