#!/usr/bin/env bash
# The test command on a busy machine: builds as ./test.sh does, then runs the tests beside a CPU
# load of busy processes, four per processor (ORV_STRESS_FACTOR), at the tests' own priority.
# Every time bound of a test must hold there too.
#   scripts/stress-test.sh
# ORV_STRESS_CPUS=0,1 (a taskset list) keeps the load and the tests on those processors, so a
# shared machine keeps its others; the load is then four per listed processor and the tests run
# as many at a time as there are processors listed (CTEST_PARALLEL_LEVEL overrides).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"

FACTOR="${ORV_STRESS_FACTOR:-4}"
CPUS="${ORV_STRESS_CPUS:-}"

./test.sh --build-only

pin=()
if [ -n "$CPUS" ]; then
    pin=(taskset -c "$CPUS")
    count=$(taskset -c "$CPUS" nproc)
    export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$count}"
else
    count=$(nproc)
fi

load=()
stop_load() {
    [ ${#load[@]} -eq 0 ] || kill "${load[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap stop_load EXIT
for _ in $(seq $((FACTOR * count))); do
    "${pin[@]}" bash -c 'while :; do :; done' &
    load+=($!)
done
echo "== load: ${#load[@]} busy processes${CPUS:+ on processors $CPUS}"
uptime

start=$(date +%s)
"${pin[@]}" ./test.sh --no-build
echo "== the tests passed under load in $(($(date +%s) - start)) s"
