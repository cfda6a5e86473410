#!/usr/bin/env bash
# hd61700-run beside sim65 (Debian's cc65 package) on a loop of the same mix and the same
# number of instructions: sim_loop.asm and sim65_loop.s, each run whole as a user runs it,
# the two taking turns (farm-bench --vs) so that the load of the machine weighs on both.
# Needs the bench build (cmake --preset bench && cmake --build --preset bench) and cc65.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp bench/sim_loop.asm bench/sim65_loop.s "$work/"
build-bench/hd61700-as "$work/sim_loop.asm" /b >/dev/null
cl65 -t sim6502 -o "$work/sim65_loop.prg" "$work/sim65_loop.s"
# Both must run the loop to its end: the instruction counts below are theirs.
build-bench/hd61700-run "$work/sim_loop.bin" --org 0x7000 | head -1
sim65 -c "$work/sim65_loop.prg"
runs=${RUNS:-21}
if command -v farm-bench >/dev/null 2>&1; then
  farm-bench -n "$runs" --vs "sim65 $work/sim65_loop.prg" -- \
    build-bench/hd61700-run "$work/sim_loop.bin" --org 0x7000
else
  TIMEFORMAT=%3R
  for _ in $(seq "$runs"); do
    { time build-bench/hd61700-run "$work/sim_loop.bin" --org 0x7000 >/dev/null; } 2>>"$work/run.txt"
    { time sim65 "$work/sim65_loop.prg" >/dev/null; } 2>>"$work/sim65.txt"
  done
  echo "hd61700-run median $(sort -n "$work/run.txt" | sed -n "$(((runs + 1) / 2))p") s"
  echo "sim65       median $(sort -n "$work/sim65.txt" | sed -n "$(((runs + 1) / 2))p") s"
fi
