#!/usr/bin/env bash
# Checks the layering that the build alone cannot: our libraries link no cycle (CMake's own
# graph), no page or dialog reaches the main view or the main frame by its header, no page,
# maintenance file or dialog reaches the tree view or its tree control (by their headers or by
# name: the topology is the document's, which the page context gives), and nothing outside the
# topology document writes the document's state, and no include climbs the layers.
#   checklayers.sh [--no-graph] <source folder>
# --no-graph leaves out the library graph (it configures the project with CMake), for a quick
# run on a scratch copy of the sources.
set -euo pipefail
graph=1
if [ "${1:-}" = --no-graph ]; then
    graph=0
    shift
fi
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

status=0
if grep -rlE '#include "(shell/)?(mainview|mainfrm)\.h"' "$src/pages" "$src/maintenance" \
        "$src/topology" "$src/widgets" 2>/dev/null; then
    echo "the files above include the main view or main frame header" >&2
    status=1
fi

# Every source folder of the project (what a build or a scratch copy adds is no source).
sources=()
for d in "$src"/*/; do
    case "$(basename "$d")" in
    build* | .git) ;;
    *) sources+=("${d%/}") ;;
    esac
done

# The dialogs: every file whose class is a QDialog, wherever it lives.
dialogs=$(grep -rlE 'public QDialog' "${sources[@]}" --include='*.h' 2>/dev/null |
    sed 's/\.h$//')
dialog_sources=()
for d in $dialogs; do
    for f in "$d".h "$d".cpp "$d"*.cpp; do
        [ -f "$f" ] && dialog_sources+=("$f")
    done
done
# The tree view, its tree control and what the main view and the tree say to each other. The
# picture catalogue and the alias dialog (topology/devicepic.h) stay open to the pages.
if grep -lE '#include "topology/(leftview|mtreectl|treehost)\.h"' -r "$src/pages" \
        "$src/maintenance" "${dialog_sources[@]}" 2>/dev/null | sort -u; then
    echo "the files above include the tree view's or tree control's header: reach the topology" \
        "through the page context" >&2
    status=1
fi
if grep -lwE 'CLeftView|CMyTreeCtrl|ITreeHost|ITopologyView|g_pLeftView' -r "$src/pages" \
        "$src/maintenance" "${dialog_sources[@]}" 2>/dev/null | sort -u; then
    echo "the files above name the tree view or its tree control: reach the topology through" \
        "the page context" >&2
    status=1
fi

# The document's state: its fields, as its header declares them. Only the document writes them
# (an assignment, an increment, or a reset, release or swap of the root).
doc_header="$src/topology/core/topologydoc.h"
fields=$(sed -nE 's#^ {4}[^/]*[ *&>](m_[A-Za-z0-9_]+)( = [^;]*)?;( *//.*)?$#\1#p' "$doc_header" |
    sort -u | paste -sd'|')
if [ -z "$fields" ]; then
    echo "no fields found in $doc_header" >&2
    exit 1
fi
write="(->|\.)($fields)\b[[:space:]]*(=[^=]|[-+*/%&|^]=|<<=|>>=|\+\+|--|\.(reset|release|swap)\()"
write="$write|(\+\+|--)[[:space:]]*[A-Za-z_][A-Za-z0-9_.()>-]*(->|\.)($fields)\b"
if grep -rnE "$write" "${sources[@]}" --include='*.h' --include='*.cpp' 2>/dev/null |
        grep -vE "^$src/topology/core/topologydoc\.(h|cpp):"; then
    echo "the lines above write the topology document's state: change it through its operations" >&2
    status=1
fi

if [ "$graph" = 1 ]; then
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
