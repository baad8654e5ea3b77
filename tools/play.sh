#!/usr/bin/env bash
# Installs what is needed, builds, and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"
game=build/default/app/schoolrun
if "$game" --help 2>/dev/null | grep -q -- '--headless' && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display found; running the headless host" >&2
  exec "$game" --headless "$@"
fi
exec "$game" "$@"
