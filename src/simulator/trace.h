#pragma once

// --trace: one line per instruction on standard error, its address and bytes, the
// instruction as hd61700-dis writes it, and what it changed.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "simulator/decode.h"
#include "simulator/machine.h"

namespace hdas::sim {

// "7000  08 81 0E     AD $1,$SX,JR &H7010    $1=00h Z C LZ UZ": registers and memory
// written ("7000=12h"), and the flags that changed, by their new names.
class Tracer : public StepObserver {
 public:
  Tracer(std::FILE* out, InstructionWriter& writer, const AddressNames& names)
      : out_(out), writer_(writer), names_(names) {}
  void before(const Machine& machine) override;
  void after(const Machine& machine, const State& before,
             std::span<const std::uint16_t> written) override;

 private:
  std::FILE* out_;
  InstructionWriter& writer_;
  const AddressNames& names_;
  std::uint16_t pc_ = 0;
  std::array<std::uint8_t, 4> bytes_{};
  bool stub_ = false;
  // The text of an instruction, by its address and bytes.
  std::unordered_map<std::uint64_t, std::pair<std::string, std::uint8_t>> texts_;
};

// What the step changed, as the trace writes it ("$1=00h IX=7001h Z 7000=12h").
std::string changes_text(const State& before, const State& after,
                         std::span<const std::uint16_t> written, const Machine& machine);

}  // namespace hdas::sim
