#!/usr/bin/env bash
# Installs what is missing, builds one Debug configuration with AddressSanitizer and
# UndefinedBehaviorSanitizer (optimised at -O1) and runs every test, then a second, small
# configuration with ThreadSanitizer that builds and runs only the tests of the workers. Exits
# non-zero on any failure. Both are compiled with clang where it is installed (deps.sh installs
# it): it compiles instrumented code in about half gcc's time. The Release build (run.sh) is
# gcc's, so the code compiles warning-free with both.
#   ./test.sh               build and test
#   ./test.sh --build-only  only build both configurations
#   ./test.sh --no-build    only run the tests of the last build
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL set the number of compile and test jobs
# (one compile job per processor by default, two tests: many tests spend their time waiting for
# the simulator or for the protocol's timeouts).
set -euo pipefail
cd "$(dirname "$0")"

build=1
run=1
case "${1:-}" in
"") ;;
--build-only) run=0 ;;
--no-build) build=0 ;;
*)
    echo "usage: $0 [--build-only | --no-build]" >&2
    exit 2
    ;;
esac

BUILD_JOBS="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
TEST_JOBS="${CTEST_PARALLEL_LEVEL:-$((2 * $(nproc)))}"
BUILD=build-asan
TSAN_BUILD=build-tsan

if [ "$build" = 1 ]; then
    ./scripts/deps.sh
    COMPILER=()
    if command -v clang++ >/dev/null 2>&1; then
        COMPILER=(-DCMAKE_CXX_COMPILER=clang++)
    fi
    cmake -S . -B "$BUILD" -G Ninja "${COMPILER[@]}" -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON
    cmake --build "$BUILD" --parallel "$BUILD_JOBS"
    cmake -S . -B "$TSAN_BUILD" -G Ninja "${COMPILER[@]}" -DCMAKE_BUILD_TYPE=Debug -DORV_TSAN=ON
    cmake --build "$TSAN_BUILD" --parallel "$BUILD_JOBS" --target orv_tsan_tests
fi
[ "$run" = 1 ] || exit 0

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$BUILD" --output-on-failure --parallel "$TEST_JOBS" --timeout 300

# Detection, programming, LAN setup and the job runner with the thread checker.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
    ctest --test-dir "$TSAN_BUILD" --output-on-failure --parallel "$TEST_JOBS" --timeout 300
