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

# Microseconds from launch to each of the program's "first-frame" and "first-scene-frame"
# lines (the bare window prints only the first).
frame_times() {
  local start lines
  start=$(date +%s%N)
  lines=$(SCHOOLRUN_FIRST_FRAME=1 "$@" 2>&1 >/dev/null | grep '^first-' || true)
  local out=()
  for what in first-frame first-scene-frame; do
    local at
    at=$(printf '%s\n' "$lines" | sed -n "s/^$what //p" | head -n 1)
    if [ -n "$at" ]; then out+=($(( (at - start) / 1000 ))); else out+=(0); fi
  done
  echo "${out[@]}"
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

bare_times=() game_times=() scene_times=()
for _ in $(seq "$runs"); do
  # Alternate the two so that both see the same machine load.
  read -r t_bare _ < <(frame_times "$bare")
  bare_times+=("$t_bare")
  read -r t_first t_scene < <(frame_times "$game" --quiet --content "$content" --scene "$scene" --frames 1)
  game_times+=("$t_first")
  scene_times+=("$t_scene")
done
bare_us=$(printf '%s\n' "${bare_times[@]}" | median)
game_us=$(printf '%s\n' "${game_times[@]}" | median)
scene_us=$(printf '%s\n' "${scene_times[@]}" | median)
ratio=$(awk -v g="$game_us" -v b="$bare_us" 'BEGIN {printf "%.2f", g / b}')
echo "first presented frame (median of $runs): bare window $((bare_us / 1000)) ms, schoolrun $((game_us / 1000)) ms, ratio $ratio"
echo "first frame of the scene (content loaded, renderer ready): schoolrun $((scene_us / 1000)) ms"

# CPU per frame: the difference between a long and a one-frame run takes start-up out.
# llvmpipe rasterises on one thread per core; its threads' waiting counts as CPU time too,
# so the figure is given with the default threads and with one.
for threads in default 1; do
  env=()
  [ "$threads" = default ] || env=(LP_NUM_THREADS="$threads")
  long=$(env "${env[@]}" /usr/bin/time -f "%U %S" "$game" --quiet --content "$content" --scene "$scene" --size 540x960 --frames "$frames" 2>&1 >/dev/null | tail -n 1 | awk '{print $1 + $2}')
  short=$(env "${env[@]}" /usr/bin/time -f "%U %S" "$game" --quiet --content "$content" --scene "$scene" --size 540x960 --frames 1 2>&1 >/dev/null | tail -n 1 | awk '{print $1 + $2}')
  awk -v l="$long" -v s="$short" -v f="$frames" -v sc="$scene" -v t="$threads" \
    'BEGIN {printf "CPU per frame of %s at 540x960 (llvmpipe, %s threads, %d frames): %.2f ms\n", sc, t, f, (l - s) * 1000 / (f - 1)}'
done
awk -v r="$ratio" 'BEGIN {exit !(r <= 1.5)}' || { echo "startup: schoolrun is more than 1.5x the bare window" >&2; exit 1; }
