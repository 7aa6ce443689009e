#!/usr/bin/env bash
# Checks the layering that the build alone cannot: our libraries link no cycle (CMake's own
# graph), no page or dialog reaches the main view or the main frame by its header, no page,
# maintenance file or dialog reaches the tree view or its tree control (by their headers or by
# name: the topology is the document's, which the page context gives), and nothing outside the
# topology document writes the document's state.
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
exit $status
