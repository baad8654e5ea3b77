#!/usr/bin/env bash
# Runs the fuzz targets (docs/fuzzing.md) built by the `fuzz` preset.
#   tools/fuzz.sh [--time SECONDS] [--runs N] [--jobs N] [TARGET...]
# Each target starts from its seed corpus (fuzz/corpus/TARGET) and a work corpus kept in
# build/fuzz/corpus/TARGET; crashes land in build/fuzz/artifacts. Targets run --jobs at a time
# (default: the number of cores); each stops after --time seconds (default 10) or --runs runs.
# Exit 1 when any target found a crash, a leak, a timeout or ran out of memory.
set -euo pipefail
cd "$(dirname "$0")/.."

time=10 runs=-1 jobs=$(nproc) targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) time=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    -*) echo "fuzz.sh: unknown flag $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi

out=build/fuzz
mkdir -p "$out/artifacts" "$out/logs"
run_one() {
  local target=$1 binary=$out/fuzz/fuzz_$1
  if [ ! -x "$binary" ]; then echo "fuzz.sh: $binary is missing; cmake --preset fuzz && cmake --build --preset fuzz" >&2; return 1; fi
  mkdir -p "$out/corpus/$target"
  # -timeout: one input may take at most 10 s; -rss_limit_mb: a reader must not balloon.
  if "$binary" -max_total_time="$time" -runs="$runs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$out/artifacts/$target-" "$out/corpus/$target" "fuzz/corpus/$target" >"$out/logs/$target.log" 2>&1; then
    echo "fuzz $target: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$out/logs/$target.log" | grep -o '[0-9]*$') runs, no crash"
  else
    echo "fuzz $target: FAILED, see $out/logs/$target.log"; grep -m3 -E "ERROR|runtime error|SUMMARY" "$out/logs/$target.log" || true
    return 1
  fi
}

failed=0 running=0
for target in "${targets[@]}"; do
  run_one "$target" || echo fail >>"$out/logs/.failed" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
done
wait
if [ -f "$out/logs/.failed" ]; then rm -f "$out/logs/.failed"; failed=1; fi
exit $failed
