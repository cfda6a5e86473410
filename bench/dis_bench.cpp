// The disassembler's round trip on full 64 KiB images: hd61700-dis's work (the image read
// into a program, the instruction forms built, the source written to a file) and then
// hd61700-as's assembly of that source with /b, both in-process; the bytes assembled
// must be the image. Best of the runs, each part and the whole; traced (the default) and
// with every byte decoded (--no-trace).
//
//   hdas_dis_bench [--quick]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/whole_file.h"
#include "disassembler/disassembler.h"
#include "disassembler/files.h"
#include "disassembler/input.h"
#include "driver/assembler.h"
#include "source_generator.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double Limit = 0.1;  // seconds for the whole round trip

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The result is a string of its own, so it outlives the local `bytes`. It serves both to compare
// the reassembled output and to load the assembled program as an image.
std::string read_file(const fs::path& path) {
  hdas::FileBytes bytes;
  int error_number = 0;
  hdas::load_file(path.string(), bytes, error_number);
  return std::string(hdas::text_of(bytes));
}

// The times start at 1e9 so that the first completed run replaces them through std::min. If a
// round trip returns early in its first run, they stay there and the report shows them as over the
// limit.
struct Times {
  double disassemble = 1e9;
  double assemble = 1e9;
  double total = 1e9;
  std::size_t lines = 0;
  bool same = true;
  std::string split;
};

// Each of the three times keeps its own minimum, so they may come from different runs: with runs
// of 0.03 + 0.05 s and 0.04 + 0.03 s, the report shows 0.03, 0.03 and a whole of about 0.07 s.
Times round_trip(const fs::path& dir, const std::string& image, bool word_mode,
                 const hdas::dis::DisassemblyOptions& how, int runs) {
  Times best;
  const fs::path source = dir / "round.asm";
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    hdas::dis::Program program;
    hdas::dis::LoadFailure failure;
    hdas::dis::LoadOptions load;
    // The image form and word mode are set alike here and for the assembler below, as the two
    // images are compared byte for byte.
    load.raw = true;
    load.word_mode = word_mode;
    if (!hdas::dis::load_program(image, load, program, failure)) {
      std::printf("the image does not load: %s\n", failure.message.c_str());
      best.same = false;
      return best;
    }
    // Built anew in each run, inside the timed part, so that its cost counts towards the
    // disassembly.
    const hdas::InstructionForms forms(hdas::Dialect::AI);
    hdas::dis::DisassemblyOptions options = how;
    options.source_name = source.filename().string();
    const hdas::dis::Disassembly text = hdas::dis::disassemble(program, options, forms);
    std::string reason;
    // The assembler reads the source back from this file, so the write has to succeed before the
    // second half starts; its time belongs to the disassembly.
    if (!hdas::dis::write_whole_file(source.string(), text.text, reason)) {
      std::printf("%s: %s\n", source.c_str(), reason.c_str());
      best.same = false;
      return best;
    }
    const double disassembled = since(start);

    const auto assembly = Clock::now();
    hdas::Options as;
    as.source_name = source.string();
    as.raw_image = true;
    as.word_mode = word_mode;
    std::FILE* console = std::fopen("/dev/null", "w");
    const int status = hdas::assemble_file(as, {}, console);
    std::fclose(console);
    const double assembled = since(assembly);
    // Both clocks are read before the output is loaded and compared, which keeps the check out of
    // the times.
    const double total = since(start);

    // One bad run makes `same` false for good, and a nonzero status skips reading the output.
    best.same = best.same && status == 0 && read_file(dir / "round.bin") == image;
    best.disassemble = std::min(best.disassemble, disassembled);
    best.assemble = std::min(best.assemble, assembled);
    best.total = std::min(best.total, total);
    best.lines = static_cast<std::size_t>(std::count(text.text.begin(), text.text.end(), '\n'));
    best.split = text.split;
  }
  return best;
}

// Going over the limit or differing in bytes only adds a note to the line; the exit status does
// not depend on it.
void report(const char* name, const Times& t) {
  std::printf("%-46s %6zu lines  disassemble %.3f s  assemble %.3f s  whole %.3f s%s%s\n", name,
              t.lines, t.disassemble, t.assemble, t.total,
              t.total <= Limit ? "" : "  OVER (limit 0.1 s)", t.same ? "" : "  NOT THE SAME BYTES");
  std::printf("  %s\n", t.split.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string_view(argv[1]) == "--quick";
  const int runs = quick ? 1 : 5;
  // The process id in the name keeps simultaneous runs out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("hdas-dis-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);

  // The fixed seed gives the same 65536 bytes on every execution, so times can be compared between
  // builds.
  std::mt19937 random(20);
  std::string noise(0x10000, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  hdas::dis::DisassemblyOptions traced;
  hdas::dis::DisassemblyOptions untraced;
  untraced.trace = false;
  report("64 KiB of random bytes, traced", round_trip(dir, noise, false, traced, runs));
  report("64 KiB of random bytes, --no-trace", round_trip(dir, noise, false, untraced, runs));
  report("64 KiB of random bytes, word mode (/w), --no-trace",
         round_trip(dir, noise, true, untraced, runs));

  // The benchmark's 64 KiB program, assembled: every family, jumps both ways, data.
  std::ofstream(dir / "program.asm", std::ios::binary)
      << hdas::bench::generate_full_program(10'000, {true, true});
  // The temporary stream above is closed at the end of its statement, so the source is complete on
  // disk before this untimed assembly opens it.
  hdas::Options as;
  as.source_name = (dir / "program.asm").string();
  as.raw_image = true;
  std::FILE* console = std::fopen("/dev/null", "w");
  const int status = hdas::assemble_file(as, {}, console);
  std::fclose(console);
  if (status == 0) {
    const std::string program = read_file(dir / "program.bin");
    report("64 KiB program (the assembler benchmark's), traced",
           round_trip(dir, program, false, traced, runs));
    report("64 KiB program, --no-trace", round_trip(dir, program, false, untraced, runs));
    // Every byte decoded by the tracer, and the flow followed from each instruction.
    hdas::dis::DisassemblyOptions all_code;
    all_code.code = {{0x0000, 0xFFFF}};
    report("64 KiB program, --code over all of it",
           round_trip(dir, program, false, all_code, runs));
  }
  fs::remove_all(dir);
  return 0;
}
