#!/usr/bin/env bash
# Times hd61700-as and the GNU assembler side by side on generated sources of the same
# shape: 1,000,000 lines with 100,000 EQU symbols, labels, comments, blank lines, a code
# section of short instructions that uses the symbols, and skipped conditional blocks.
# Each assembler writes its listing (`as --32 -al=LIST`). Prints the best of five runs
# of each (taking turns), their peak memory, and the ratio.
#
#   bench/compare_gas.sh [--lines N] [--symbols N]
#
# Builds the bench preset first if its programs are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build-bench"
if [ ! -x "$build/hd61700-as" ] || [ ! -x "$build/bench/hdas_generate" ]; then
  cmake --preset bench >/dev/null
  cmake --build --preset bench >/dev/null
fi
command -v as >/dev/null 2>&1 || { echo "the GNU assembler (as) is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/hdas_generate" --instructions --conditionals "$@" >"$work/big.asm"
"$build/bench/hdas_generate" --x86 --instructions --conditionals "$@" >"$work/big.s"
lines=$(wc -l <"$work/big.asm")
source_bytes=$(stat -c %s "$work/big.asm")

# One run of a command from a clean directory: elapsed seconds and peak resident KiB.
run_once() {
  local start end
  rm -f "$work"/big.lst "$work"/big.bas "$work"/big.glst "$work"/big.o
  start=$(date +%s%N)
  (cd "$work" && /usr/bin/time -o "$work/time" -f "%M" "$@" >/dev/null 2>&1)
  end=$(date +%s%N)
  echo "$(awk "BEGIN { printf \"%.3f\", ($end - $start) / 1e9 }") $(tail -1 "$work/time")"
}

(cd "$work" && "$build/hd61700-as" big.asm >/dev/null) || {
  echo "hd61700-as did not assemble the generated source" >&2
  exit 1
}
# What starting a command through the timer costs by itself, taken off both times.
overhead=""
for round in 1 2 3; do
  read -r seconds kib < <(run_once true)
  if [ -z "$overhead" ] || awk "BEGIN { exit !($seconds < $overhead) }"; then overhead=$seconds; fi
done
# Five rounds, the two assemblers taking turns so that both meet the same machine load;
# the best time and the largest peak memory of each.
hdas_time="" gas_time="" hdas_kib=0 gas_kib=0
for round in 1 2 3 4 5; do
  read -r seconds kib < <(run_once "$build/hd61700-as" big.asm)
  if [ -z "$hdas_time" ] || awk "BEGIN { exit !($seconds < $hdas_time) }"; then hdas_time=$seconds; fi
  [ "$kib" -gt "$hdas_kib" ] && hdas_kib=$kib
  read -r seconds kib < <(run_once as --32 -al=big.glst -o big.o big.s)
  if [ -z "$gas_time" ] || awk "BEGIN { exit !($seconds < $gas_time) }"; then gas_time=$seconds; fi
  [ "$kib" -gt "$gas_kib" ] && gas_kib=$kib
done

hdas_time=$(awk "BEGIN { printf \"%.3f\", $hdas_time - $overhead }")
gas_time=$(awk "BEGIN { printf \"%.3f\", $gas_time - $overhead }")
limit_kib=$(( (2 * source_bytes + 1024 * 1024) / 1024 ))
printf '%-28s %10s %12s\n' "$lines lines" "seconds" "peak KiB"
printf '(start-up of the timer, %s s, taken off both)\n' "$overhead"
printf '%-28s %10s %12s\n' "hd61700-as (listing)" "$hdas_time" "$hdas_kib"
printf '%-28s %10s %12s\n' "as --32 -al (listing)" "$gas_time" "$gas_kib"
printf 'ratio: %s times faster; memory limit (2 x source + 1 MiB): %s KiB\n' \
  "$(awk "BEGIN { printf \"%.1f\", $gas_time / ($hdas_time > 0 ? $hdas_time : 0.01) }")" \
  "$limit_kib"
