#pragma once

// The simulated machine: the CPU state, 64 KiB of memory with a map of what holds
// something loaded, and the decode cache that step() runs from. Each address's
// instruction is decoded through the instruction description the first time it runs and
// kept as an Op; a write into its bytes drops it again.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "simulator/state.h"

namespace hdas::sim {

inline constexpr std::size_t MemorySize = 0x10000;

class Machine;
struct Op;
// Runs the instruction: returns the address of the next one, or Stopped when the run ends.
using Exec = std::uint32_t (*)(Machine&, const Op&);
inline constexpr std::uint32_t Stopped = 0x10000;

// One decoded instruction, ready to run: what its row's semantics need of the operands.
struct Op {
  Exec exec = nullptr;
  std::uint16_t next = 0;   // where the run goes on: after the bytes, or the JR tail's target
  std::uint16_t value = 0;  // an immediate, an 8-bit displacement or a jump or call target
  std::uint8_t r = 0;       // the first register
  std::uint8_t q = 0;       // the second register: its number, or 0, 1, 2 for SX, SY, SZ
  std::uint8_t n = 1;       // the byte count
  std::uint8_t aux = 0;     // per family: index base and sign, special register, reason
  std::uint8_t length = 0;  // the bytes it was decoded from (0 for the run's own stops)
};

// Why a run ended.
enum class End : std::uint8_t { Returned, Reached, StepLimit, CannotRun };

// Why an instruction cannot run here.
enum class Refusal : std::uint8_t {
  NotLoaded,      // execution outside loaded memory
  NoInstruction,  // no row of the table reads the bytes
  NoKnownEffect,  // LDC, PPOW, PSRW ...: a row whose effect no source describes
  DisplayRead,    // LDL, LDLW, LDLM
  PortRead,       // GPO, GPOW
  KeyboardRead,   // GRE KY
  PowerOff,       // OFF
};

struct RunEnd {
  End end = End::StepLimit;
  std::uint64_t steps = 0;
  std::uint16_t at = 0;  // Reached: the address; CannotRun: the instruction's
  Refusal refusal = Refusal::NotLoaded;
};

// Watches a traced run: called before and after every step with the state before it.
class StepObserver {
 public:
  virtual ~StepObserver() = default;
  virtual void before(const Machine& machine) = 0;
  virtual void after(const Machine& machine, const State& before,
                     std::span<const std::uint16_t> written) = 0;
};

class Machine {
 public:
  Machine();

  State state;

  // Memory. Reads see zeros where nothing was loaded; every write counts as loaded.
  std::uint8_t read(std::uint16_t a) const { return memory_[a]; }
  void write(std::uint16_t a, std::uint8_t v) {
    memory_[a] = v;
    if (marks_[a] != Loaded) written(a);
  }
  std::span<const std::uint8_t> memory() const { return memory_; }
  // Bytes placed before the run (the image, --mem); from `address` on, wrapping.
  void load(std::uint16_t address, std::span<const std::uint8_t> bytes);
  bool loaded(std::uint16_t a) const { return (marks_[a] & Loaded) != 0; }

  // Places where the run stops or a call returns at once, set before the run. The return
  // marker ends it as "returned", an --until address as "reached" (but not as the first
  // instruction of the run), a stub returns like RTN.
  void set_return_marker(std::uint16_t address);
  void add_until(std::uint16_t address);
  void add_stub(std::uint16_t address);
  bool is_stub(std::uint16_t address) const;

  // Runs from state.pc until a stop or `max_steps` instructions (a block transfer or
  // search counts one step for each byte it moves or compares).
  RunEnd run(std::uint64_t max_steps, StepObserver* observer = nullptr);

  // For the semantics. A step of a block instruction beyond its first: false, with the
  // run's end set, when the step limit leaves none.
  bool take_step() {
    if (left_ == 0) return false;
    --left_;
    return true;
  }
  void push(std::uint16_t& pointer, std::uint8_t v) { write(--pointer, v); }
  std::uint8_t pop(std::uint16_t& pointer) { return read(pointer++); }
  // End the run (return Stopped): the instruction at `address` cannot run, or the run
  // stops there by itself (no instruction: no step).
  std::uint32_t refuse(Refusal why, std::uint16_t address);
  std::uint32_t stop(End end, std::uint16_t address);

 private:
  static constexpr std::uint8_t Loaded = 0x01;
  static constexpr std::uint8_t Covered = 0x02;  // added once for each cached instruction
  static constexpr std::uint8_t Watched = 0x80;  // a traced run notes every write

  enum class Special : std::uint8_t { None, Stub, Until, Return };

  void written(std::uint16_t a);
  // The Op for the instruction at `pc`; a refusal's Op when it cannot run. `specials`
  // false reads the instruction under an --until stop.
  Op make_op(std::uint16_t pc, bool specials) const;
  void cache(std::uint16_t pc, const Op& op);
  void drop(std::uint16_t pc);
  static std::uint32_t decode_and_run(Machine& m, const Op& op);
  // Runs until the steps run out or the run ends; state.pc is kept up to date when
  // `observer` is there, else only at the end.
  void run_steps(StepObserver* observer);

  std::array<std::uint8_t, MemorySize> memory_{};
  std::array<std::uint8_t, MemorySize> marks_{};
  std::array<Special, MemorySize> specials_{};
  std::unique_ptr<std::array<Op, MemorySize>> ops_;
  std::uint64_t budget_ = 0;
  std::uint64_t left_ = 0;
  bool ended_ = false;
  bool counted_ = true;  // the last step ran an instruction (no stop of the run's own)
  RunEnd end_;
  std::vector<std::uint16_t> written_;  // a traced step's writes
};

}  // namespace hdas::sim
