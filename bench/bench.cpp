// Whole assembler runs on generated sources of growing size. The cost per label must stay
// flat: symbol definitions and look-ups may not walk the table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "driver/assembler.h"
#include "source_generator.h"

namespace {

void BM_AssembleLabels(benchmark::State& state) {
  const auto labels = static_cast<std::size_t>(state.range(0));
  const auto dir = std::filesystem::temp_directory_path() / "hdas-bench";
  std::filesystem::create_directories(dir);
  const auto source = dir / "labels.asm";
  { std::ofstream(source, std::ios::binary) << hdas::bench::generate_labels_source(labels); }
  hdas::Options options;
  options.source_name = source.string();
  std::FILE* console = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    const int status = hdas::assemble_file(options, {}, console);
    if (status != 0) state.SkipWithError("the generated source did not assemble");
  }
  std::fclose(console);
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_AssembleLabels)->RangeMultiplier(4)->Range(1 << 10, 1 << 17)->Complexity();

BENCHMARK_MAIN();
