#!/usr/bin/env bash
# Builds and runs every test: under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the thread tests under ThreadSanitizer; builds the libraries with every
# file compiled on its own; then a short bounded fuzz run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash tools/setup.sh --test
# Ninja builds a new build folder (one already there keeps its generator):
# it checks what is out of date itself, where make starts a process per target.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
# The style first: it takes a second and names the files to fix.
bash tools/format_check.sh
jobs=$(nproc)

. tools/lib.sh
# A private PulseAudio server with a null sink for the sound smoke test
# (tests/backends_media skips it when no server answers).
start_pulse 2>/dev/null || true

# The one false vptr report of UndefinedBehaviorSanitizer is spared
# (tools/lib.sh says why); the smoke scripts set the same.
export "$ubsan_suppressed"

cmake -S . -B build/asan -DVM_SANITIZE=address,undefined >/dev/null
cmake --build build/asan -j "$jobs"
(cd build/asan && ctest --output-on-failure --timeout 300 -j "$jobs")
# The program on a private Xvfb display: windows, clicks, close.
bash tools/smoke_display.sh build/asan
# Ten starts on the display, each shown and ended by SIGTERM, then SIGTERM
# during the scan of 10,000 recordings.
bash tools/starts_display.sh build/asan 10
# The walk through the real display: sound, list, dialogs, pickers, copy,
# printing and a longer run, by X input only; then again under a window
# manager (openbox) on a smaller screen, with the windows' hints read back
# and the dialogs used by the keyboard alone.
bash tools/smoke_walk.sh build/asan
bash tools/smoke_walk.sh build/asan --wm

cmake -S . -B build/tsan -DVM_SANITIZE=thread >/dev/null
cmake --build build/tsan -j "$jobs"
(cd build/tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure --timeout 300 -j "$jobs" -R Thread)

# The libraries without the unity batches and the precompiled headers, which
# can lend a file an include it lacks: each file must compile as written.
# The default build type, and nothing runs: a check of the includes alone.
cmake -S . -B build/plain -DVM_UNITY_BUILD=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
cmake --build build/plain -j "$jobs" --target vm_core vm_platform vm_backends

if [ -x tools/fuzz.sh ] || [ -f tools/fuzz.sh ]; then
  bash tools/fuzz.sh --short
fi
