// The page's way into the programs. One call runs one command line of one program on the
// in-memory file system, in the current directory the page chose, exactly as the native
// program would run it; its console text and its messages go to two files that the page
// reads afterwards, so that the page sees the very bytes a terminal would. The programs
// keep no state between runs.

#include <emscripten/emscripten.h>

#include <cstdio>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/messages.h"
#include "common/whole_file.h"
#include "disassembler/run.h"
#include "driver/run.h"
#include "simulator/run.h"

namespace {

int assembler(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* errors) {
  try {
    return hdas::run_assembler(arguments, out, errors);
  } catch (const std::bad_alloc&) {
    std::fwrite(hdas::OutOfMemory.data(), 1, hdas::OutOfMemory.size(), out);
    return 1;
  }
}

int disassembler(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* errors) {
  try {
    return hdas::dis::run_disassembler(arguments.subspan(1), out, errors);
  } catch (const std::bad_alloc&) {
    std::fputs("hd61700-dis: out of memory\n", errors);
    return 1;
  }
}

int simulator(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* errors) {
  try {
    return hdas::sim::run_simulator(arguments.subspan(1), out, errors);
  } catch (const std::bad_alloc&) {
    std::fputs("hd61700-run: out of memory\n", errors);
    return 1;
  }
}

struct Program {
  std::string_view name;
  int (*run)(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* errors);
};

// A further program of the page is one more row.
constexpr Program Programs[] = {
    {"hd61700-as", assembler},
    {"hd61700-dis", disassembler},
    {"hd61700-run", simulator},
};

}  // namespace

// `arguments_path` holds the command line, the program's name first, every argument
// ended by a zero byte. Returns the program's exit status, or -1 when the call itself
// could not be made (an unknown program, a file that cannot be opened).
extern "C" EMSCRIPTEN_KEEPALIVE int hdas_web_run(const char* arguments_path,
                                                 const char* console_path,
                                                 const char* errors_path) {
  hdas::FileBytes bytes;
  int error_number = 0;
  if (hdas::load_file(arguments_path, bytes, error_number) != hdas::LoadResult::Loaded) return -1;
  const std::string_view text = hdas::text_of(bytes);
  std::vector<std::string_view> arguments;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\0', at);
    if (end == std::string_view::npos) return -1;
    arguments.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (arguments.empty()) return -1;
  const Program* program = nullptr;
  for (const Program& row : Programs) {
    if (row.name == arguments.front()) program = &row;
  }
  if (program == nullptr) return -1;
  std::FILE* out = std::fopen(console_path, "wb");
  std::FILE* errors = std::fopen(errors_path, "wb");
  int status = -1;
  if (out != nullptr && errors != nullptr) {
    status = program->run(arguments, out, errors);
    status = hdas::check_console(out, errors, program->name, status);
  }
  if (out != nullptr) std::fclose(out);
  if (errors != nullptr) std::fclose(errors);
  return status;
}
