// The simulator on arbitrary images: the first byte chooses where the image stands and
// where the run starts; whatever the bytes, the run ends within its step limit (no crash,
// no hang, no access outside the machine's memory).

#include <cstddef>
#include <cstdint>

#include "simulator/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  hdas::dis::Program program;
  program.origin = static_cast<std::uint16_t>(data[0] << 8);
  program.bytes.assign(data + 1, data + size);
  if (program.bytes.size() > 0x10000) program.bytes.resize(0x10000);
  hdas::sim::RunPlan plan;
  plan.max_steps = 20000;
  plan.call = static_cast<std::uint16_t>(program.origin + (data[1] % 16));
  if ((data[0] & 1) != 0) plan.stubs.push_back(0x0C00);
  auto machine = hdas::sim::prepare_machine(program, plan);
  const hdas::sim::Outcome outcome = hdas::sim::run_prepared(*machine, plan, nullptr);
  if (outcome.end.steps > plan.max_steps) __builtin_trap();
  return 0;
}
