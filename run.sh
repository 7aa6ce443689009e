#!/usr/bin/env bash
# Installs what is missing, builds Release and starts the console.
#   ./run.sh          the console in the current folder (its settings files live there)
#   ./run.sh --demo   also starts the device simulator with a sample chain, and the console in
#                     ./demo whose settings point at it (./run.sh --demo /DBG: with the debug page)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
cd "$ROOT"

./scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only what this script starts: the console, and for the demo the simulator and its sample
# files (the tests are built by ./test.sh). CMAKE_BUILD_PARALLEL_LEVEL caps the compile jobs.
JOBS="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
if [ "${1:-}" = "--demo" ]; then
    cmake --build build-release --parallel "$JOBS" --target orvanta orvanta-devsim orvanta-mkimages
else
    cmake --build build-release --parallel "$JOBS" --target orvanta
fi

if [ "${1:-}" = "--demo" ]; then
    exec ./scripts/demo.sh "$ROOT/build-release" "${@:2}"
fi
exec "$ROOT/build-release/app/orvanta" "$@"
