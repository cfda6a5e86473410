#!/usr/bin/env bash
# Times hd61700-as and the GNU assembler side by side on generated sources of the same
# shape: 1,000,000 lines with 100,000 EQU symbols, labels, comments, blank lines, a code
# section that uses the symbols and (with --conditionals) skipped conditional blocks.
# Each assembler writes its listing (`as --32 -al=LIST`). Prints the best of five runs
# of each, their peak memory, and the ratio.
#
#   bench/compare_gas.sh [--instructions] [--conditionals] [--lines N] [--symbols N]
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
"$build/bench/hdas_generate" "$@" >"$work/big.asm"
"$build/bench/hdas_generate" --x86 "$@" >"$work/big.s"
lines=$(wc -l <"$work/big.asm")
source_bytes=$(stat -c %s "$work/big.asm")

# Best elapsed seconds of five runs of a command (each from a clean directory) and the
# largest peak resident size (KiB).
measure() {
  local best="" memory=0 run start end seconds kib
  for run in 1 2 3 4 5; do
    rm -f "$work"/big.lst "$work"/big.bas "$work"/big.glst "$work"/big.o
    start=$(date +%s%N)
    (cd "$work" && /usr/bin/time -o "$work/time" -f "%M" "$@" >/dev/null 2>&1)
    end=$(date +%s%N)
    seconds=$(awk "BEGIN { printf \"%.3f\", ($end - $start) / 1e9 }")
    kib=$(tail -1 "$work/time")
    if [ -z "$best" ] || awk "BEGIN { exit !($seconds < $best) }"; then best=$seconds; fi
    [ "$kib" -gt "$memory" ] && memory=$kib
  done
  echo "$best $memory"
}

(cd "$work" && "$build/hd61700-as" big.asm >/dev/null) || {
  echo "hd61700-as did not assemble the generated source" >&2
  exit 1
}
read -r hdas_time hdas_kib < <(measure "$build/hd61700-as" big.asm)
read -r gas_time gas_kib < <(measure as --32 -al=big.glst -o big.o big.s)

limit_kib=$(( (2 * source_bytes + 1024 * 1024) / 1024 ))
printf '%-28s %10s %12s\n' "$lines lines" "seconds" "peak KiB"
printf '%-28s %10s %12s\n' "hd61700-as (listing)" "$hdas_time" "$hdas_kib"
printf '%-28s %10s %12s\n' "as --32 -al (listing)" "$gas_time" "$gas_kib"
printf 'ratio: %s times faster; memory limit (2 x source + 1 MiB): %s KiB\n' \
  "$(awk "BEGIN { printf \"%.1f\", $gas_time / ($hdas_time > 0 ? $hdas_time : 0.01) }")" \
  "$limit_kib"
