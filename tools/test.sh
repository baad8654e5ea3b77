#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors, and runs every test; then the fuzz
# targets a few seconds each (docs/fuzzing.md).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset ci
cmake --build --preset ci -j "$(nproc)"
ctest --preset ci -j "$(nproc)"

# Each reader of outside input under libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# 5 seconds a target from its seeds and what earlier runs found.
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)"
bash tools/fuzz.sh --time 5
