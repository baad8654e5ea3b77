#!/usr/bin/env bash
# Start-up and frame cost of the window host, measured side by side in one run:
#  1. wall time from launch to the first presented frame: schoolrun against bench/bare_window
#     (the same window, one cleared frame), median of RUNS launches each;
#  2. CPU time per frame of a scene at 540x960 (Mesa's software renderer under Xvfb).
# Usage: bench/startup.sh [BUILD_DIR] [SCENE]   (default build/default, Scenes/Main or the
# render tests' Scenes/Shapes when the game's scene is not there)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
scene=${2:-}
runs=${RUNS:-9}
frames=${FRAMES:-600}
game=$build/app/schoolrun
bare=$build/bench/bare_window
content=$build/content
if [ -z "$scene" ]; then
  if [ -f "$content/Scenes/Main.prefab.json" ]; then scene=Scenes/Main; else scene=Scenes/Shapes; content=tests/render/content; fi
fi

if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "startup: no display and no xvfb-run" >&2; exit 1; }
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi

# Nanoseconds from launch to the program's "first-frame" line.
first_frame() {
  local start end
  start=$(date +%s%N)
  end=$(SCHOOLRUN_FIRST_FRAME=1 "$@" 2>&1 >/dev/null | sed -n 's/^first-frame //p' | head -n 1)
  echo $(( (end - start) / 1000 ))
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

bare_times=() game_times=()
for _ in $(seq "$runs"); do
  # Alternate the two so that both see the same machine load.
  bare_times+=("$(first_frame "$bare")")
  game_times+=("$(first_frame "$game" --quiet --content "$content" --scene "$scene" --frames 1)")
done
bare_us=$(printf '%s\n' "${bare_times[@]}" | median)
game_us=$(printf '%s\n' "${game_times[@]}" | median)
ratio=$(awk -v g="$game_us" -v b="$bare_us" 'BEGIN {printf "%.2f", g / b}')
echo "first presented frame (median of $runs): bare window $((bare_us / 1000)) ms, schoolrun $((game_us / 1000)) ms, ratio $ratio"

# CPU per frame: the difference between a long and a one-frame run takes start-up out.
cpu() { /usr/bin/time -f "%U %S" "$@" 2>&1 >/dev/null | tail -n 1 | awk '{print $1 + $2}'; }
long=$(cpu "$game" --quiet --content "$content" --scene "$scene" --size 540x960 --frames "$frames")
short=$(cpu "$game" --quiet --content "$content" --scene "$scene" --size 540x960 --frames 1)
awk -v l="$long" -v s="$short" -v f="$frames" -v sc="$scene" \
  'BEGIN {printf "CPU per frame of %s at 540x960 (llvmpipe, %d frames): %.2f ms\n", sc, f, (l - s) * 1000 / (f - 1)}'
awk -v r="$ratio" 'BEGIN {exit !(r <= 1.5)}' || { echo "startup: schoolrun is more than 1.5x the bare window" >&2; exit 1; }
