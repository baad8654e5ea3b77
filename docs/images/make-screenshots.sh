#!/usr/bin/env bash
# Makes the pictures of every screen with the game itself: start, driving after a pickup,
# level complete, time-out and student left behind; English and Chinese; the 540x960 window
# and a 1170x2532 phone (9:19.5). Each screen's frame is found by a headless run of the same
# input, then a window run draws that frame.
# Usage: docs/images/make-screenshots.sh [BUILD_DIR] [OUT_DIR]   (default build/default, docs/images)
# The README shows the English 540x960 pictures; the rest go to OUT_DIR/all/.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/default}
out=${2:-docs/images}
game=$build/app/schoolrun
if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "make-screenshots: no display and no xvfb-run" >&2; exit 1; }
  exec xvfb-run -a -s "-screen 0 1400x2600x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/all"
step=(--dt 0.016666668 --seed 1)

back_and_forth() { for i in $(seq 0 19); do echo "$((80 + i * 130)) swipe $([ $((i % 2)) = 1 ] && echo Down || echo Up)"; done; }
printf '80 swipe Up\n240 swipe Left\n330 swipe Up\n520 swipe Right\n' > "$work/lost.txt"
back_and_forth > "$work/timeout.txt"
: > "$work/none.txt"

# name, input (autopilot or a script), the message the screen follows, frames after it
screens=(
  "start none - 125"
  "driving autopilot RefrshPeople 20"
  "complete autopilot LevelComplete 52"
  "timeout timeout TimeOut 52"
  "lost lost LoseStudent 52"
)
input() { if [ "$1" = autopilot ]; then echo --autopilot; else echo --script "$work/$1.txt"; fi; }

for s in "${screens[@]}"; do
  read -r name feed message after <<<"$s"
  if [ "$message" = - ]; then
    frame=$after
  else
    "$game" --headless --quiet "${step[@]}" --frames 3000 --data "$work/$name-headless" --events "$work/$name.jsonl" $(input "$feed")
    first=$(grep -m1 "\"type\":\"$message\"" "$work/$name.jsonl" | sed 's/.*"frame":\([0-9]*\).*/\1/')
    frame=$((first + after))
  fi
  for size in 540x960 1170x2532; do
    for language in English ChineseSimplified; do
      shot="$out/all/$name-$language-$size.png"
      "$game" --quiet "${step[@]}" --draw-last --frames "$frame" --size "$size" --language "$language" \
        --data "$work/$name-$language-$size" --screenshot "$shot" $(input "$feed") &
    done
  done
  wait
done
for name in start driving complete timeout lost; do cp "$out/all/$name-English-540x960.png" "$out/$name.png"; done
rm -f "$out/play.png"
echo "make-screenshots: wrote $out/{start,driving,complete,timeout,lost}.png and $out/all/ (both languages, window and phone)"
