#!/usr/bin/env bash
# Installs the Debian packages School Run needs to build, run and test.
# Only missing packages are installed; apt lists are refreshed when absent or older than a day.
set -euo pipefail

packages=(
  # build; clang's runtime libraries for libFuzzer and the sanitizers (the fuzz preset)
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # libraries
  nlohmann-json3-dev libglm-dev libstb-dev
  libglfw3-dev libgles-dev libegl-dev libopenal-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  libtweeny-dev
  # headless window and sound for render and audio tests
  xvfb xauth libgl1-mesa-dri sox
  # CPU time of the window host in bench/startup.sh
  time
  # fonts the game ships as content (CJK-capable)
  fonts-noto-cjk fonts-dejavu-core
  # the browser build (tools/build-web.sh): compiler, its optimiser's parser, the script
  # minifier, the font subsetter; headless chromium for the browser tests (playwright-core comes from npm)
  emscripten node-acorn node-terser chromium
  # every build: the display font cut to the game's characters (hb-subset), the sounds
  # encoded as Ogg Vorbis (libvorbisenc); wasm-opt for the browser build's size
  libharfbuzz-bin libvorbis-dev binaryen
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

lists=/var/lib/apt/lists
if [ -z "$(find "$lists" -maxdepth 1 -name '*_Packages*' -mmin -1440 2>/dev/null | head -n 1)" ]; then
  $sudo apt-get update
fi
echo "install-deps: installing ${missing[*]}"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
