#!/usr/bin/env bash
# A long fuzzing campaign outside CI: builds every fuzz target with clang's libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer, with coverage feedback from the readers it
# tests (the product libraries are compiled with -fsanitize=fuzzer-no-link too), starts each
# from the seeds our own writers make plus its regression corpus, and runs it for the given time.
# Then it replays each corpus in a build with source coverage and reports, per target, the runs,
# the coverage counters libFuzzer saw and the lines covered of the reader's own file.
#   scripts/fuzz.sh [seconds per target (600)] [target ...]
# ORV_FUZZ_JOBS (1) targets run at a time; CMAKE_BUILD_PARALLEL_LEVEL caps the compile jobs.
# Corpora grow in build-fuzz/corpus/<target>/, logs go to build-fuzz/logs/, the summary to
# build-fuzz/summary.md; a crash is written to build-fuzz/crashes/ and named in the summary.
# Copy a crash into tests/fuzz/regressions/<target>/ when it is fixed.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
SECONDS_PER_TARGET="${1:-600}"
shift || true
JOBS="${ORV_FUZZ_JOBS:-1}"
BUILD_JOBS="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# The file of the reader each target tests.
declare -A READER=(
    [fuzz_framereply]=link/tcframe.cpp
    [fuzz_textreply]=link/textcontrol.cpp
    [fuzz_sockring]=link/socketport.cpp
    [fuzz_settingsfile]=settings/core/settingsfile.cpp
    [fuzz_aliasfile]=settings/core/aliasfile.cpp
    [fuzz_usericonpath]=settings/core/usericonpath.cpp
    [fuzz_topologyfile]=topology/core/topologyfile.cpp
    [fuzz_firmwarefile]=maintenance/core/firmwarefile.cpp
    [fuzz_eepromimage]=maintenance/core/eepromimage.cpp
    [fuzz_edidfile]=maintenance/core/edidfile.cpp
)

./scripts/deps.sh
if ! command -v clang++ >/dev/null 2>&1 || ! command -v llvm-cov >/dev/null 2>&1 ||
    ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    SUDO=()
    [ "$(id -u)" -eq 0 ] || SUDO=(sudo)
    "${SUDO[@]}" apt-get update -qq
    "${SUDO[@]}" apt-get install -y -qq --no-install-recommends clang llvm libclang-rt-dev ||
        "${SUDO[@]}" apt-get install -y -qq --no-install-recommends clang llvm libclang-rt-14-dev
fi

BUILD=build-fuzz
COV=build-fuzzcov
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(sed -n 's/^orv_add_fuzz(\([a-z_]*\).*/\1/p' tests/fuzz/CMakeLists.txt)
fi
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORV_SANITIZE=ON -DORV_LIBFUZZER=ON -DORV_PCH=OFF >/dev/null
cmake --build "$BUILD" --parallel "$BUILD_JOBS" --target "${targets[@]}" "${targets[@]/%/_libfuzzer}"
# The same driver programs with source coverage, to replay the corpora.
CC=clang CXX=clang++ cmake -S . -B "$COV" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_PCH=OFF \
    -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" >/dev/null
cmake --build "$COV" --parallel "$BUILD_JOBS" --target "${targets[@]}"

mkdir -p "$BUILD/crashes" "$BUILD/logs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

campaign() {
    local t=$1 corpus="$BUILD/corpus/$1"
    mkdir -p "$corpus"
    "$BUILD/tests/fuzz/$t" --write-seeds "$corpus"
    "$BUILD/tests/fuzz/${t}_libfuzzer" -max_total_time="$SECONDS_PER_TARGET" \
        -artifact_prefix="$BUILD/crashes/$t-" -print_final_stats=1 \
        "$corpus" "tests/fuzz/regressions/$t" >"$BUILD/logs/$t.log" 2>&1 || true
    echo "== $t: done"
}

echo "== ${#targets[@]} targets, ${SECONDS_PER_TARGET} s each, $JOBS at a time"
running=0
for t in "${targets[@]}"; do
    campaign "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$JOBS" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

summary="$BUILD/summary.md"
{
    echo "| target | runs | counters | coverage reached | reader | its lines covered |"
    echo "|---|---|---|---|---|---|"
} >"$summary"
failed=0
for t in "${targets[@]}"; do
    log="$BUILD/logs/$t.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    counters=$(sed -n 's/.*(\([0-9]*\) inline 8-bit counters).*/\1/p' "$log" | head -n 1)
    reached=$(sed -n 's/.* cov: \([0-9]*\) .*/\1/p' "$log" | tail -n 1)
    crash=$(ls "$BUILD/crashes/$t-"* 2>/dev/null | head -n 1 || true)
    [ -z "$crash" ] || failed=1
    profile="$COV/profiles/$t"
    rm -rf "$profile" && mkdir -p "$profile"
    LLVM_PROFILE_FILE="$profile/%p.profraw" ORV_FUZZ_MUTATIONS=0 \
        "$COV/tests/fuzz/$t" "$BUILD/corpus/$t" "tests/fuzz/regressions/$t" >/dev/null
    llvm-profdata merge -sparse "$profile"/*.profraw -o "$profile/merged.profdata"
    file="${READER[$t]:-}"
    lines="-"
    if [ -n "$file" ]; then
        # The file's row: regions, missed, cover, functions, missed, executed, lines, missed, cover.
        # awk reads the whole report: leaving early would fail llvm-cov on a broken pipe.
        lines=$(llvm-cov report "$COV/tests/fuzz/$t" -instr-profile="$profile/merged.profdata" |
            awk -v f="$file" '!done && substr($1, length($1) - length(f) + 1) == f {
                print $8 - $9 " of " $8 " (" $10 ")"; done = 1 }')
    fi
    echo "| $t | ${runs:-?} | ${counters:-?} | ${reached:-?} | \`${file:--}\` | $lines |${crash:+ crash: $crash}" >>"$summary"
done
cat "$summary"
exit "$failed"
