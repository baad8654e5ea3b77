#!/usr/bin/env bash
# Installs what is needed, builds, and starts the game: in a window when there is a display
# and the build has the window host, else on the headless host. Extra arguments go to the game.
# SCHOOLRUN_JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset default
cmake --build --preset default -j "${SCHOOLRUN_JOBS:-$(nproc)}"
game=build/default/app/schoolrun

# The headless host shows nothing by itself, so say what is running and how it ends.
headless() {
  local why=$1
  shift
  echo "play: $why: the game runs on the headless host, without a window or sound." >&2
  local frames=""
  local previous=""
  for arg in "$@"; do
    case "$arg" in
      --frames=*) frames=${arg#--frames=} ;;
      *) [ "$previous" = "--frames" ] && frames=$arg ;;
    esac
    previous=$arg
  done
  if [ -n "$frames" ]; then
    echo "play: it stops after $frames frames (Ctrl+C stops it sooner)." >&2
  else
    echo "play: it runs until you press Ctrl+C (add --frames N to stop after N frames)." >&2
  fi
  echo "play: add --autopilot to let the game play itself and --events - to see each event as a JSON line (docs/headless.md)." >&2
  exec "$game" --headless "$@"
}

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  headless "no display found" "$@"
fi
if ! "$game" --help 2>/dev/null | grep -q -- '--screenshot'; then
  headless "this build has no window host" "$@"
fi
exec "$game" "$@"
