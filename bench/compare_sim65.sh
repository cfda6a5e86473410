#!/usr/bin/env bash
# hd61700-run beside sim65 (Debian's cc65 package) on a loop of the same mix and the same
# number of instructions: sim_loop.asm and sim65_loop.s, each run whole as a user runs it,
# the two taking turns so that the load of the machine weighs on both alike. Prints the
# median wall time of each and the median of the pairs' ratios (RUNS pairs, default 21).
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
now() { date +%s.%N; }
# One warm-up of each, then the pairs.
build-bench/hd61700-run "$work/sim_loop.bin" --org 0x7000 >/dev/null
sim65 "$work/sim65_loop.prg" >/dev/null
for _ in $(seq "$runs"); do
  t0=$(now)
  build-bench/hd61700-run "$work/sim_loop.bin" --org 0x7000 >/dev/null
  t1=$(now)
  sim65 "$work/sim65_loop.prg" >/dev/null
  t2=$(now)
  echo "$t0 $t1 $t2" >>"$work/pairs.txt"
done
median() { sort -g | sed -n "$(((runs + 1) / 2))p"; }
echo "hd61700-run median $(awk '{ printf "%.3f\n", $2 - $1 }' "$work/pairs.txt" | median) s"
echo "sim65       median $(awk '{ printf "%.3f\n", $3 - $2 }' "$work/pairs.txt" | median) s"
echo "ratio of the pairs, hd61700-run / sim65, median $(awk '{ printf "%.3f\n", ($2 - $1) / ($3 - $2) }' "$work/pairs.txt" | median)"
