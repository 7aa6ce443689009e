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
# No include climbs the layers. The one list of the layers, lowest first: a file may include its
# own folder and the folders of the lines above its own; folders on one line are peers and include
# none of each other. Within a folder the Qt-free part (core/; platform/ but platform/qt/; link/,
# session/) lies below the rest, and Qt-free code includes only Qt-free code. An include names a
# file from the top of the tree (or from the including file's folder).
layers=(
    "platform"
    "link"
    "session"
    "settings"
    "widgets"
    "topology"
    "pages maintenance shell"
    "app"
)
folders=()
for line in "${layers[@]}"; do
    for folder in $line; do folders+=("$folder"); done
done
(cd "$src" && find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null) \
    >"$work/layerfiles"
(cd "$src" && xargs grep -HnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' \
    <"$work/layerfiles") >"$work/includes" || true
if [ ! -s "$work/includes" ]; then
    echo "no includes found in the layers' folders: is the list of layers right?" >&2
    exit 1
fi
if ! awk -v layers="$(printf '%s\n' "${layers[@]}")" '
    function qtfree(path) {
        return path ~ /(^|\/)core\// || path ~ /^(link|session)\// ||
            (path ~ /^platform\// && path !~ /^platform\/qt\//)
    }
    function room(path,    folder) {
        folder = path; sub(/\/.*/, "", folder)
        return qtfree(path) ? folder " (Qt-free)" : folder
    }
    function dirof(path) { sub(/\/[^\/]*$/, "", path); return path }
    BEGIN {
        n = split(layers, line, "\n")
        for (i = 1; i <= n; i++) {
            m = split(line[i], names, " ")
            for (j = 1; j <= m; j++) level[names[j]] = i
        }
    }
    FNR == NR { known[$0] = 1; next }
    {
        split($0, at, ":")
        file = at[1]
        target = $0; sub(/^[^"]*"/, "", target); sub(/"$/, "", target)
        if (!(target in known)) target = dirof(file) "/" target
        if (!(target in known)) next
        from = file; sub(/\/.*/, "", from)
        to = target; sub(/\/.*/, "", to)
        why = ""
        if (level[to] > level[from]) why = "a lower layer includes a higher one"
        else if (level[to] == level[from] && to != from) why = "peers include each other"
        else if (qtfree(file) && !qtfree(target)) why = "Qt-free code includes Qt code"
        if (why != "") {
            printf "%s:%s includes %s: %s (%s -> %s)\n", file, at[2], target, why, room(file),
                room(target)
            bad = 1
        }
    }
    END { exit bad }
' "$work/layerfiles" "$work/includes" >&2; then
    echo "the includes above climb the layers (the list is in tests/arch/checklayers.sh)" >&2
    status=1
fi

exit $status
