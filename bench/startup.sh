#!/usr/bin/env bash
# Start-up, memory and frame cost of the window host, measured side by side in one run:
#  1. wall time from launch to the first presented frame that shows the town (the scene's
#     meshes and its texts drawn): schoolrun against bench/bare_window (the same window, one
#     cleared frame), median of RUNS launches each; the first cleared frame is given too;
#  2. peak memory (maximum resident set) of the same launches, median of each;
#  3. CPU time per frame of a scene at 540x960 (Mesa's software renderer under Xvfb).
# The goals: the town at most 1.5x the bare window's first frame, the peak at most 1.5x its
# peak; the script exits 1 when either is missed (docs/render.md has the figures).
# Usage: bench/startup.sh [BUILD_DIR] [SCENE]   (default build/default, Scenes/Main or the
# render tests' Scenes/Shapes when the game's scene is not there)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
scene=${2:-}
runs=${RUNS:-7}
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

# Microseconds from launch to each of the program's "first-frame", "first-scene-frame" and
# "first-town-frame" lines (0 for a line it did not print; the bare window prints only the
# first), then the run's peak resident memory in KiB.
frame_times() {
  local start lines
  start=$(date +%s%N)
  lines=$(SCHOOLRUN_FIRST_FRAME=1 /usr/bin/time -f "peak-kib %M" "$@" 2>&1 >/dev/null | grep '^first-\|^peak-kib' || true)
  local out=()
  for what in first-frame first-scene-frame first-town-frame; do
    local at
    at=$(printf '%s\n' "$lines" | sed -n "s/^$what //p" | head -n 1)
    if [ -n "$at" ]; then out+=($(( (at - start) / 1000 ))); else out+=(0); fi
  done
  out+=("$(printf '%s\n' "$lines" | sed -n 's/^peak-kib //p' | tail -n 1)")
  echo "${out[@]}"
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

saves=$(mktemp -d)
trap 'rm -rf "$saves"' EXIT
bare_times=() bare_peaks=() game_times=() scene_times=() town_times=() game_peaks=()
for _ in $(seq "$runs"); do
  # Alternate the two so that both see the same machine load. The game runs a few frames:
  # the town may come a frame or two after the first.
  read -r t_bare _ _ p_bare < <(frame_times "$bare")
  bare_times+=("$t_bare")
  bare_peaks+=("$p_bare")
  read -r t_first t_scene t_town p_game < <(frame_times "$game" --quiet --content "$content" --scene "$scene" --frames 5 \
    --data "$saves")
  game_times+=("$t_first")
  scene_times+=("$t_scene")
  town_times+=("$t_town")
  game_peaks+=("$p_game")
done
bare_us=$(printf '%s\n' "${bare_times[@]}" | median)
game_us=$(printf '%s\n' "${game_times[@]}" | median)
scene_us=$(printf '%s\n' "${scene_times[@]}" | median)
town_us=$(printf '%s\n' "${town_times[@]}" | median)
bare_kib=$(printf '%s\n' "${bare_peaks[@]}" | median)
game_kib=$(printf '%s\n' "${game_peaks[@]}" | median)
ratio=$(awk -v g="$town_us" -v b="$bare_us" 'BEGIN {printf "%.2f", g / b}')
memory=$(awk -v g="$game_kib" -v b="$bare_kib" 'BEGIN {printf "%.2f", g / b}')
echo "first frame showing the town (median of $runs): bare window $((bare_us / 1000)) ms, schoolrun $((town_us / 1000)) ms, ratio $ratio (goal <= 1.5)"
echo "  schoolrun's first cleared frame $((game_us / 1000)) ms, first frame of the scene $((scene_us / 1000)) ms"
echo "peak memory (median of $runs): bare window $((bare_kib / 1024)) MiB, schoolrun $((game_kib / 1024)) MiB, ratio $memory (goal <= 1.5)"

# CPU per frame: the difference between a long and a one-frame run takes start-up out.
# llvmpipe rasterises on one thread per core; its threads' waiting counts as CPU time too,
# so the figure is given with the default threads and with one.
if [ "${CPU:-1}" != 0 ]; then
  for threads in default 1; do
    env=()
    [ "$threads" = default ] || env=(LP_NUM_THREADS="$threads")
    long=$(env "${env[@]}" /usr/bin/time -f "%U %S" "$game" --quiet --content "$content" --scene "$scene" --size 540x960 --frames "$frames" 2>&1 >/dev/null | tail -n 1 | awk '{print $1 + $2}')
    short=$(env "${env[@]}" /usr/bin/time -f "%U %S" "$game" --quiet --content "$content" --scene "$scene" --size 540x960 --frames 1 2>&1 >/dev/null | tail -n 1 | awk '{print $1 + $2}')
    awk -v l="$long" -v s="$short" -v f="$frames" -v sc="$scene" -v t="$threads" \
      'BEGIN {printf "CPU per frame of %s at 540x960 (llvmpipe, %s threads, %d frames): %.2f ms\n", sc, t, f, (l - s) * 1000 / (f - 1)}'
  done
fi
[ "$town_us" -gt 0 ] || { echo "startup: schoolrun never showed the town (no first-town-frame line)" >&2; exit 1; }
failed=0
awk -v r="$ratio" 'BEGIN {exit !(r <= 1.5)}' || { echo "startup: the town comes later than 1.5x the bare window's first frame" >&2; failed=1; }
awk -v r="$memory" 'BEGIN {exit !(r <= 1.5)}' || { echo "startup: schoolrun's peak memory is more than 1.5x the bare window's" >&2; failed=1; }
exit "$failed"
