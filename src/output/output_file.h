#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace hdas {

// An output file in the DOS text layout: every "\n" written becomes CR LF and no other
// byte changes. Every write is checked; close() tells whether all of them succeeded.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Creates or truncates the file; false when that fails.
  bool create(const std::string& name);
  bool is_open() const { return file_ != nullptr; }

  void write_text(std::string_view text);
  // Writes the bytes unchanged (no line-end translation).
  void write_binary(std::string_view bytes) { write_bytes(bytes); }
  // Overwrites the beginning of the file with `text`, then goes on writing at the end.
  void rewrite_start(std::string_view text);

  // Closes the file; false when it or any earlier write failed. A file that is not open
  // closes successfully.
  bool close();

 private:
  void write_bytes(std::string_view bytes);

  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace hdas
