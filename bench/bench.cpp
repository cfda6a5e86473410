// Whole assemblies of generated, realistic sources: lines per second and peak memory of
// each, and the growth of the time with the number of lines and of symbols.
//
//   hdas_bench [--quick]
//
// Each run happens in a child process of its own (forked, the assembler called
// in-process), so that its peak resident memory is measured alone. The child stays on one
// processor: the kernel keeps a process's page counts per processor and folds them into
// the total only in batches, so a run spread over many processors could be counted
// short by megabytes. The limit is checked against the data memory a run adds (source,
// symbols, buffers, stack): the program's code and libraries are paged in before the
// run, as they are the same for every run; the memory a run adds with the code it pages
// in is shown beside it. A run that the assembler does not complete is reported as
// failed, and the benchmark then ends with status 1.

#include <malloc.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/assembler.h"
#include "source_generator.h"

namespace {

namespace fs = std::filesystem;
using hdas::bench::Features;

struct Measured {
  int status = -1;
  double seconds = 0;
  long peak_kib = 0;            // data memory added, the code paged in beforehand
  long peak_with_code_kib = 0;  // everything the run added, the code it pages in too
};

struct Report {
  double seconds;
  long baseline_kib;
};

long resident_kib() {
  long pages = 0;
  long resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Stays on the processor it runs on, so that its page counts are exact to one batch.
void stay_on_one_processor() {
  const int processor = sched_getcpu();
  if (processor < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(processor, &set);
  sched_setaffinity(0, sizeof set, &set);
}

// Maps every page of the program's files (its code, the libraries' code and constants),
// so that a run adds only the memory it takes for its data.
void page_in_code() {
  std::FILE* maps = std::fopen("/proc/self/maps", "r");
  if (maps == nullptr) return;
  char line[4096];
  while (std::fgets(line, sizeof line, maps) != nullptr) {
    unsigned long begin = 0;
    unsigned long end = 0;
    char permissions[5] = {};
    if (std::sscanf(line, "%lx-%lx %4s", &begin, &end, permissions) != 3) continue;
    // Only mappings of files ("/..."), not the heap, the stack or anonymous memory.
    if (permissions[0] != 'r' || std::strchr(line, '/') == nullptr) continue;
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_READ);
  }
  std::fclose(maps);
}

// Assembles `source` in a child process; with `code_paged_in`, the program's code is
// mapped before the run. Returns the time and the memory the run added.
Measured assemble_once(const fs::path& source, const hdas::Options& base, bool code_paged_in) {
  Measured measured;
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return measured;
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    stay_on_one_processor();
    hdas::Options options = base;
    options.source_name = source.string();
    std::FILE* console = std::fopen("/dev/null", "w");
    if (code_paged_in) page_in_code();
    // What the process holds before the run (program, libraries, the parent's pages)
    // is not the run's: the peak is counted above it.
    Report report{0, resident_kib()};
    const auto start = std::chrono::steady_clock::now();
    const int status = hdas::assemble_file(options, {}, console);
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const ssize_t written = write(pipe_ends[1], &report, sizeof report);
    _exit(written == sizeof report ? status : 255);
  }
  close(pipe_ends[1]);
  Report report{};
  const ssize_t got = read(pipe_ends[0], &report, sizeof report);
  close(pipe_ends[0]);
  int wait_status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &wait_status, 0, &usage) != child || got != sizeof report) {
    return measured;
  }
  measured.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  measured.seconds = report.seconds;
  measured.peak_kib = std::max(0L, usage.ru_maxrss - report.baseline_kib);
  return measured;
}

// Adds `repeats` runs with the code paged in (the best time, the largest data memory) and
// one run that pages in its code itself to what `measured` holds already.
void measure(const fs::path& source, const hdas::Options& base, int repeats, Measured& measured) {
  const bool first = measured.status == -1;
  for (int run = 0; run < repeats; ++run) {
    const Measured one = assemble_once(source, base, true);
    if ((first && run == 0) || one.seconds < measured.seconds) measured.seconds = one.seconds;
    measured.peak_kib = std::max(measured.peak_kib, one.peak_kib);
    measured.status = one.status;
    if (one.status != 0) return;
  }
  measured.peak_with_code_kib =
      std::max(measured.peak_with_code_kib, assemble_once(source, base, false).peak_kib);
}

Measured assemble(const fs::path& source, const hdas::Options& base, int repeats) {
  Measured measured;
  measure(source, base, repeats, measured);
  return measured;
}

std::size_t count_lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct Row {
  std::string name;
  std::size_t lines;
  std::uintmax_t source_bytes;
  Measured run;
  fs::path path;
};

void print_row(const Row& row) {
  if (row.run.status != 0) {
    std::printf("%-44s %9zu lines   FAILED (status %d)\n", row.name.c_str(), row.lines,
                row.run.status);
    return;
  }
  const double limit_kib = (2.0 * static_cast<double>(row.source_bytes) + 1024 * 1024) / 1024;
  std::printf(
      "%-44s %9zu lines %8.3f s %11.0f lines/s %8ld KiB peak (limit %.0f KiB%s; %ld with code)\n",
      row.name.c_str(), row.lines, row.run.seconds,
      static_cast<double>(row.lines) / row.run.seconds, row.run.peak_kib, limit_kib,
      static_cast<double>(row.run.peak_kib) <= limit_kib ? "" : ", OVER",
      row.run.peak_with_code_kib);
  std::fflush(stdout);
}

Row write_source(const fs::path& path, const std::string& name, std::string text) {
  write_file(path, text);
  Row row{name, count_lines(text), fs::file_size(path), {}, path};
  text = std::string();
  malloc_trim(0);  // the generated text is gone; the child starts from a small heap
  return row;
}

Row run_source(const fs::path& dir, const std::string& name, std::string text,
               const hdas::Options& options, int repeats) {
  Row row = write_source(dir / "bench.asm", name, std::move(text));
  measure(row.path, options, repeats, row.run);
  print_row(row);
  return row;
}

// Two sources, the second with ten times the lines or the symbols of the first. Their runs
// take turns, `rounds` of them, so that other work on the machine weighs on both alike;
// the small one, whose time is short, runs `small_repeats` times a round.
bool run_growth(const char* what, Row small, Row large, int rounds, int small_repeats) {
  for (int round = 0; round < rounds; ++round) {
    measure(small.path, {}, small_repeats, small.run);
    measure(large.path, {}, 1, large.run);
    if (small.run.status != 0 || large.run.status != 0) break;
  }
  print_row(small);
  print_row(large);
  fs::remove(small.path);
  fs::remove(large.path);
  if (small.run.status != 0 || large.run.status != 0) return false;
  constexpr double Factor = 10;
  const double growth = large.run.seconds / small.run.seconds;
  std::printf("  %s x%.0f: time x%.2f (at most x%.1f allowed)%s\n", what, Factor, growth,
              Factor * 1.1, growth <= Factor * 1.1 ? "" : "  OVER");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string_view(argv[1]) == "--quick";
  const int repeats = quick ? 1 : 3;
  const fs::path dir = fs::temp_directory_path() / ("hdas-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);

  Features features;
  features.instructions = true;
  features.conditionals = true;
  std::printf(
      "peak: data memory the run added to the process (its code paged in beforehand), counted "
      "by the kernel\nin batches of at least 32 pages, so up to a batch short; limit: 2 x source "
      "+ 1 MiB; with code: what\nthe run added when it paged in its code itself\n");
  std::printf("\n");
  bool completed = true;

  hdas::Options relocated;
  relocated.relocation = true;
  completed &= run_source(dir, "64 KiB program, 10000 labels, /r",
                          hdas::bench::generate_full_program(10'000, features), relocated, repeats)
                   .run.status == 0;
  completed &= run_source(dir, "100000 labels with references",
                          hdas::bench::generate_labels_source(100'000), {}, repeats)
                   .run.status == 0;

  hdas::bench::LargeSource shape;
  shape.features = features;
  completed &= run_source(dir, "1000000 lines, 100000 EQU symbols",
                          hdas::bench::generate_large_source(shape), {}, repeats)
                   .run.status == 0;

  const fs::path includes = dir / "includes";
  {
    Row row{"255 nested include files", 0, 0, {}, {}};
    const fs::path main = hdas::bench::write_nested_includes(includes, 255);
    for (const auto& entry : fs::directory_iterator(includes)) {
      std::ifstream in(entry.path(), std::ios::binary);
      row.lines += static_cast<std::size_t>(
          std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
      row.source_bytes += entry.file_size();
    }
    row.run = assemble(main, {}, repeats);
    print_row(row);
    completed &= row.run.status == 0;
  }

  // Growth: ten times the lines at the same symbols, ten times the symbols at the same lines.
  std::printf("\n");
  hdas::bench::LargeSource lines_small;
  lines_small.lines = 100'000;
  lines_small.equ_symbols = 10'000;
  lines_small.features = features;
  hdas::bench::LargeSource lines_large = lines_small;
  lines_large.lines = 1'000'000;
  completed &= run_growth("lines",
                          write_source(dir / "small.asm", "100000 lines, 10000 symbols",
                                       hdas::bench::generate_large_source(lines_small)),
                          write_source(dir / "large.asm", "1000000 lines, 10000 symbols",
                                       hdas::bench::generate_large_source(lines_large)),
                          3 * repeats, 2);
  // As many labels as fit 64 KiB of data, and a tenth of them.
  completed &= run_growth(
      "symbols",
      write_source(dir / "small.asm", "13000 labels", hdas::bench::generate_labels_source(13'000)),
      write_source(dir / "large.asm", "130000 labels",
                   hdas::bench::generate_labels_source(130'000)),
      3 * repeats, 3);

  fs::remove_all(dir);
  return completed ? 0 : 1;
}
