#!/usr/bin/env bash
# The window's draw submission, measured side by side: level 1 and a generated stress town
# (1,250 road pieces) while the bus drives, at 540x960 under Mesa's software renderer on one
# thread (LP_NUM_THREADS=1). For each, the CPU time per frame (a long run minus a one-frame
# run, so start-up drops out) and, when the program has them, the renderer's counters
# (`--stats`: draw calls, triangles, state changes, uniform uploads per frame).
#
# Usage: bench/render.sh [BUILD_DIR] [OTHER_PROGRAM...]
#   BUILD_DIR      the build to measure (default build/default); its content and levelgen
#   OTHER_PROGRAM  more schoolrun programs to run on the same content, e.g. an older build's,
#                  or "BUILD_DIR/app/schoolrun --no-merge" for the unmerged path of this one;
#                  "build:DIR" runs DIR's program on DIR's own content and a stress town made
#                  by DIR's levelgen (an older build whose content this one's cannot stand for)
# FRAMES (default 300) and RUNS (default 3, the median is shown) tune it; PIN=N runs every
# program on CPU N alone (its threads then share one core: steadier on a shared machine).
# INSTRUCTIONS=1 adds the instructions a frame costs, counted by valgrind's cachegrind (frames
# 31-60 of a drive that starts at frame 5): slow (a few minutes a program), but the same on
# every run however loaded the machine is, where the CPU times of a shared machine swing by up
# to 2x.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
shift || true
frames=${FRAMES:-300}
runs=${RUNS:-3}
programs=("$build/app/schoolrun")
for extra in "$@"; do programs+=("$extra"); done

if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "render: no display and no xvfb-run" >&2; exit 1; }
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$build" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The stress town: a copy of the build's content with a generated level 1 (the content
# folder refuses links that lead out of it).
cp -r "$build/content" "$work/stress"
"$build/tools/levelgen" --stress 1250 "$work/stress/Prefabs/Levels/Level_01.prefab.json"
# Drive off once the bus has arrived (level 1 is played from a fresh save).
printf '150 swipe Up\n' >"$work/drive.txt"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

pin=()
[ -n "${PIN:-}" ] && pin=(taskset -c "$PIN")

cpu_seconds() { # PROGRAM... -> user + system seconds of one run
  local data
  data=$(mktemp -d -p "$work")
  LP_NUM_THREADS=1 "${pin[@]}" /usr/bin/time -f "%U %S" "$@" --quiet --data "$data" --size 540x960 --dt 0.0166667 \
    --script "$work/drive.txt" 2>&1 >/dev/null | tail -n 1 | awk '{print $1 + $2}'
}

instructions_per_frame() { # PROGRAM... -> instructions a frame, in millions
  local counts=()
  for n in 30 60; do
    local data
    data=$(mktemp -d -p "$work")
    # Mesa's shader cache off: both runs compile the same shaders, which then cancel out (with
    # it on, the run that finds them compiled counts less, and the figure comes out too low).
    counts+=("$(MESA_SHADER_CACHE_DISABLE=true LP_NUM_THREADS=0 valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null "$@" --quiet \
      --data "$data" --size 540x960 --dt 0.0166667 --script "$work/drive-early.txt" --frames "$n" 2>&1 >/dev/null |
      sed -n 's/.*I *refs: *//p' | tr -d ,)")
  done
  awk -v a="${counts[0]}" -v b="${counts[1]}" 'BEGIN {printf "%.1f", (b - a) / 30 / 1e6}'
}
printf '5 swipe Up\n' >"$work/drive-early.txt"
if [ "${INSTRUCTIONS:-0}" = 1 ] && ! command -v valgrind >/dev/null; then
  echo "render: INSTRUCTIONS=1 needs valgrind" >&2
  exit 1
fi

for town in level1 stress; do
  for program in "${programs[@]}"; do
    content=$build/content
    [ "$town" = stress ] && content=$work/stress
    if [[ "$program" == build:* ]]; then
      other=${program#build:}
      content=$other/content
      if [ "$town" = stress ]; then
        content=$work/stress-$(echo "$other" | md5sum | cut -c1-8)
        if [ ! -d "$content" ]; then
          cp -r "$other/content" "$content"
          "$other/tools/levelgen" --stress 1250 "$content/Prefabs/Levels/Level_01.prefab.json"
        fi
      fi
      cmd=("$other/app/schoolrun")
    else
      read -r -a cmd <<<"$program"
    fi
    per=()
    for _ in $(seq "$runs"); do
      long=$(cpu_seconds "${cmd[@]}" --content "$content" --frames "$frames")
      short=$(cpu_seconds "${cmd[@]}" --content "$content" --frames 1)
      per+=("$(awk -v l="$long" -v s="$short" -v f="$frames" 'BEGIN {printf "%.2f", (l - s) * 1000 / (f - 1)}')")
    done
    ms=$(printf '%s\n' "${per[@]}" | median)
    stats=""
    if "${cmd[0]}" --help 2>&1 | grep -q -- '--stats'; then
      data=$(mktemp -d -p "$work")
      stats=$(LP_NUM_THREADS=1 "${cmd[@]}" --content "$content" --quiet --data "$data" --size 540x960 --dt 0.0166667 \
        --script "$work/drive.txt" --frames "$frames" --stats 2>&1 >/dev/null | grep '^render stats summary' | tail -n 1 || true)
    fi
    instructions=""
    if [ "${INSTRUCTIONS:-0}" = 1 ]; then
      instructions=" | $(instructions_per_frame "${cmd[@]}" --content "$content") M instructions per frame"
    fi
    echo "$town | $program | CPU per frame ${ms} ms (llvmpipe, one thread, $frames frames)${instructions} | ${stats:-no counters}"
  done
done
