#!/usr/bin/env bash
# Checks that every test CTest knows has a name a person can read and that stays the same from
# build to build: letters, digits, '_', and '.' and '/' between the parts. A parameterised
# suite without a name generator shows either a dump of its parameter ("# GetParam() = 104-byte
# object <20-32 ...>", pointers included) or the case's index ("/0"); a typed suite shows its
# index ("/0.") or CMake's "<...>". Each fails here.
#   checktestnames.sh <ctest> <build folder>
set -euo pipefail
ctest="$1"
build="$2"

listing="$("$ctest" --test-dir "$build" -N)"
names="$(printf '%s\n' "$listing" | sed -n 's/^ *Test *#[0-9]*: //p')"
count="$(printf '%s\n' "$names" | grep -c . || true)"
if [ "$count" -lt 2 ]; then
    echo "ctest -N in $build listed $count tests: nothing to check" >&2
    printf '%s\n' "$listing" >&2
    exit 1
fi

status=0
if bad="$(printf '%s\n' "$names" | grep -vE '^[A-Za-z0-9_./]+$')"; then
    printf '%s\n' "$bad" | cut -c1-160 >&2
    echo "the tests above have characters other than letters, digits, '_', '.' and '/' in" \
        "their names: give the suite a name generator (tests/support/casename.h)" >&2
    status=1
fi
if bad="$(printf '%s\n' "$names" | grep -E '(^|[./])[0-9]+([./]|$)')"; then
    printf '%s\n' "$bad" >&2
    echo "the tests above are named by their case's index: give INSTANTIATE_TEST_SUITE_P (or" \
        "TYPED_TEST_SUITE) a name generator (tests/support/casename.h)" >&2
    status=1
fi
[ "$status" = 0 ] && echo "$count test names checked"
exit "$status"
