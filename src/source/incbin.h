#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "source/statement.h"

namespace hdas {

// #INCBIN (name): the bytes of a file, or of a monochrome bitmap turned into 8-pixel
// column bytes, placed at the location counter. The first pass only measures; the second
// leaves the bytes in context.incbin_bytes, seen through statement.incbin_data, for the
// driver, which copies and releases them. The name is looked up like that of #INCLUDE; a
// file that cannot be found or opened leaves its name and reason in context.error_details.
Error incbin_directive(StatementContext& context, Statement& statement);

// What the readers need of the run.
struct IncbinRequest {
  Pass pass = Pass::First;  // the first only measures; the second also produces the bytes
  // The most bytes that fit below the end of memory (Location::bytes_left()).
  std::uint64_t bytes_left = 0x10000;
};

// What they hand back. `size` is 0 on a failure; `data` is filled in pass 2 only;
// `message` is a console text to be shown before the error (empty when there is none).
struct IncbinResult {
  std::uint32_t size = 0;
  std::vector<std::uint8_t> data;
  std::string_view message;
  bool out_of_memory = false;  // the failure is a buffer that could not be allocated
  bool opened = false;         // the file could be opened
  int error_number = 0;        // when it could not: the errno value of the failing open, if any
  // On a failure of the file's content, what is wrong with it: "is empty", "has 4 bits
  // per pixel; ..." (the file's name goes before it).
  std::string fault;
};

// Reads the named file (a bitmap when the name ends in ".BMP", in any case). Ok,
// AssembleAddressOverFlow, IllegalBinaryFileFormat or IllegalBitmapFileFormat. Throws
// std::bad_alloc when there is no memory to open the file.
Error include_data_file(const std::string& name, const IncbinRequest& request,
                        IncbinResult& result);

// The two readers, on a file just opened for reading as bytes.
Error read_plain_file(std::FILE* file, const IncbinRequest& request, IncbinResult& result);
Error read_bitmap_file(std::FILE* file, const IncbinRequest& request, IncbinResult& result);

}  // namespace hdas
