#!/usr/bin/env bash
# Checks the layering that the build alone cannot: our libraries link no cycle (CMake's own
# graph), no page or dialog reaches the main view or the main frame by its header, and no page
# or dialog reaches the tree view through its global pointer: the topology is the document's,
# which the page context gives.
set -euo pipefail
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

status=0
if grep -rlE '#include "(shell/)?(mainview|mainfrm)\.h"' "$src/pages" "$src/maintenance" \
        "$src/topology" "$src/widgets" 2>/dev/null; then
    echo "the files above include the main view or main frame header" >&2
    status=1
fi

# The dialogs: every file whose class is a QDialog, wherever it lives.
dialogs=$(grep -rlE 'public QDialog' "$src/pages" "$src/maintenance" "$src/topology" "$src/shell" \
    "$src/widgets" --include='*.h' 2>/dev/null | sed 's/\.h$//')
dialog_sources=()
for d in $dialogs; do
    for f in "$d".h "$d".cpp "$d"*.cpp; do
        [ -f "$f" ] && dialog_sources+=("$f")
    done
done
if grep -lw 'g_pLeftView' -r "$src/pages" "$src/maintenance" "${dialog_sources[@]}" 2>/dev/null; then
    echo "the files above name g_pLeftView: reach the topology through the page context" >&2
    status=1
fi

cmake -S "$src" -B "$work/b" -G Ninja -DORV_BUILD_TESTS=OFF --graphviz="$work/deps.dot" \
    >/dev/null
# Edges between our own libraries (orv_*): CMake writes each edge's names in a comment.
sed -n 's#^.*"node[0-9]*" -> "node[0-9]*".*// \(orv_[A-Za-z0-9_]*\) -> \(orv_[A-Za-z0-9_]*\)$#\1 \2#p' \
    "$work/deps.dot" | sort -u >"$work/edges"
if [ ! -s "$work/edges" ]; then
    echo "no library edges found in the CMake graph" >&2
    exit 1
fi
# tsort reports a cycle on its standard error.
if ! tsort "$work/edges" >/dev/null 2>"$work/cycle" || [ -s "$work/cycle" ]; then
    echo "our libraries link each other in a cycle:" >&2
    cat "$work/cycle" >&2
    status=1
fi
exit $status
