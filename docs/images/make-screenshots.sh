#!/usr/bin/env bash
# Makes the README's pictures with the game itself: the start screen, the play screen and the
# level-complete screen of level 1, each the last frame of a fixed-step window run.
# Usage: docs/images/make-screenshots.sh [BUILD_DIR]   (default build/default)
set -euo pipefail
cd "$(dirname "$0")/../.."
game=${1:-build/default}/app/schoolrun
out=docs/images
if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "make-screenshots: no display and no xvfb-run" >&2; exit 1; }
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run() { "$game" --quiet --dt 0.0166667 --seed 1 --language English --data "$data/$1" "${@:2}"; }

run start --frames 3 --screenshot "$out/start.png"
printf '80 swipe Up\n' > "$data/play.txt"
run play --frames 200 --script "$data/play.txt" --screenshot "$out/play.png"
# The autopilot drives level 1 with the solver's plan; the level is complete by frame 1032.
run complete --autopilot --frames 1060 --screenshot "$out/complete.png"
echo "make-screenshots: wrote $out/start.png, play.png, complete.png"
