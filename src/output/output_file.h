#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "output/line_sink.h"
#include "output/replacement.h"

namespace hdas {

// An output file in the DOS text layout: every "\n" written becomes CR LF and no other
// byte changes. Text is collected in a buffer of its own and handed to the file in large
// blocks. Every write is checked; close() tells whether all of them succeeded. A regular
// file is replaced whole (see open_output): its name shows the old file until close()
// succeeds, and the old file stays when it fails or the output is discarded.
class OutputFile final : public LineSink {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Creates the file, or its replacement; false when that fails. Throws std::bad_alloc
  // when there is no memory.
  bool create(const std::string& name);

  void write_text(std::string_view text);
  // Bytes written as they are, with no line-end translation: text whose lines already
  // end with CR LF, or binary data.
  void write_dos_text(std::string_view text);
  void write_binary(std::string_view bytes) { write_dos_text(bytes); }
  // Room for `bound` bytes of text whose lines end with CR LF, to be written in place and
  // handed back with commit(). What is written while no file is open goes nowhere.
  // (Defined here: the listing reserves and commits every line.)
  char* reserve(std::size_t bound) override {
    if (capacity_ - used_ < bound) make_room(bound);
    return pending_.get() + used_;
  }
  void commit(const char* end) override {
    used_ = static_cast<std::size_t>(end - pending_.get());
    if (used_ >= BufferSize) flush();
  }
  // Overwrites the beginning of the file with `text`, then goes on writing at the end.
  void rewrite_start(std::string_view text);

  // Closes the file and puts it in place of its name; false when it or any earlier write
  // failed (the old file then stays). A file that is not open closes successfully.
  bool close();
  // Closes the file without putting it in place: the name keeps the old file (an output
  // written in place keeps what was written). The destructor does the same.
  void discard();

  // The errno value of the first create, write or close that failed (EIO when the system
  // gave none); 0 while none has.
  int error_number() const { return error_number_; }

 private:
  void flush();
  // Hands the pending text to the file; then a block of `bound` bytes at least.
  void make_room(std::size_t bound);
  void fail();
  void append(const char* bytes, std::size_t count);

  static constexpr std::size_t BufferSize = 64 * 1024;  // handed to the file when this full

  OutputTarget target_;  // the open file, and the temporary name it has
  std::string name_;
  bool failed_ = false;
  int error_number_ = 0;
  // Converted text not yet handed to the file: `used_` bytes of a block of `capacity_`.
  std::unique_ptr<char[]> pending_;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace hdas
