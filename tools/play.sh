#!/usr/bin/env bash
# Installs what is needed, builds, and starts the game: in a window when there is a display
# and the build has the window host, else on the headless host. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"
game=build/default/app/schoolrun
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display found; running the headless host" >&2
  exec "$game" --headless "$@"
fi
if ! "$game" --help 2>/dev/null | grep -q -- '--screenshot'; then
  echo "play: this build has no window host; running the headless host" >&2
  exec "$game" --headless "$@"
fi
exec "$game" "$@"
