#!/usr/bin/env bash
# Installs what is missing, builds one Debug configuration with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test, then a second, small configuration with
# ThreadSanitizer that builds and runs only the tests of the workers. Exits non-zero on any
# failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh

BUILD=build-asan
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON
cmake --build "$BUILD" --parallel

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$BUILD" --output-on-failure --parallel "$(nproc)" --timeout 300

# Detection, programming, LAN setup and the job runner with the thread checker.
TSAN_BUILD=build-tsan
cmake -S . -B "$TSAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_TSAN=ON
cmake --build "$TSAN_BUILD" --parallel --target orv_tsan_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
    ctest --test-dir "$TSAN_BUILD" --output-on-failure --parallel "$(nproc)" --timeout 300
