#!/usr/bin/env bash
# A long fuzzing campaign outside CI: builds every fuzz target with clang's libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer, starts each from the seeds our own writers
# make plus its regression corpus, and runs it for the given time.
#   scripts/fuzz.sh [seconds per target (600)] [target name ...]
# Corpora grow in build-fuzz/corpus/<target>/; a crash is written to build-fuzz/crashes/ and the
# run stops with its name. Copy a crash into tests/fuzz/regressions/<target>/ when it is fixed.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
SECONDS_PER_TARGET="${1:-600}"
shift || true

./scripts/deps.sh
if ! command -v clang++ >/dev/null 2>&1 || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    SUDO=(); [ "$(id -u)" -eq 0 ] || SUDO=(sudo)
    "${SUDO[@]}" apt-get update -qq
    "${SUDO[@]}" apt-get install -y -qq --no-install-recommends clang libclang-rt-dev ||
        "${SUDO[@]}" apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
fi

BUILD=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORV_SANITIZE=ON -DORV_LIBFUZZER=ON >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(sed -n 's/^orv_add_fuzz(\([a-z_]*\).*/\1/p' tests/fuzz/CMakeLists.txt)
fi
cmake --build "$BUILD" --parallel --target "${targets[@]}" "${targets[@]/%/_libfuzzer}"

mkdir -p "$BUILD/crashes"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for t in "${targets[@]}"; do
    corpus="$BUILD/corpus/$t"
    mkdir -p "$corpus"
    "$BUILD/tests/fuzz/$t" --write-seeds "$corpus"
    echo "== $t: ${SECONDS_PER_TARGET} s"
    "$BUILD/tests/fuzz/${t}_libfuzzer" -max_total_time="$SECONDS_PER_TARGET" \
        -artifact_prefix="$BUILD/crashes/$t-" -print_final_stats=1 \
        "$corpus" "tests/fuzz/regressions/$t" 2>&1 | tail -n 12
done
