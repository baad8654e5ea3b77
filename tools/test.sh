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

# AddressSanitizer and UndefinedBehaviorSanitizer over the rooms that read outside input and
# keep the save (core, content, anim, data, audio, assets): the whole asan suite does not fit
# in CI's time on two cores; docs/fuzzing.md says how to run it.
cmake --preset asan
cmake --build --preset asan -j "$(nproc)" --target core_tests content_tests anim_tests data_tests audio_tests assets_tests
ctest --preset asan -j "$(nproc)" -L "^(core|content|anim|data|audio|assets)_tests$"
