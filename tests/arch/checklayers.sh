#!/usr/bin/env bash
# Checks the layering that the build alone cannot: our libraries link no cycle (CMake's own
# graph), no page or dialog reaches the main view or the main frame by its header, no page,
# maintenance file or dialog reaches the tree view or its tree control (by their headers or by
# name: the topology is the document's, which the page context gives), the tree's files write no
# node and no group (only their item handles, which nothing else writes), no include climbs the
# layers, no product file includes the tests' or the benchmarks' code, and no two files of the
# shell include each other, directly or round a loop.
# The include rules read every include of the layers' folders, and there each of our headers has
# one spelling, its path from the top of the tree in quotes: any other spelling that could reach
# one of our files (from the including file's folder, with "." or "..", in angle brackets, or
# through a macro) is refused, and so is an include path of our targets inside the tree other
# than its top, so the path as written is the file the compiler reads.
#   checklayers.sh [--no-graph] <source folder>
# --no-graph leaves out what needs CMake (the library graph and the include paths), for a quick
# run on a scratch copy of the sources.
set -euo pipefail
graph=1
if [ "${1:-}" = --no-graph ]; then
    graph=0
    shift
fi
src="${1%/}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

# Every source folder of the project (what a build or a scratch copy adds is no source).
sources=()
for d in "$src"/*/; do
    d="${d%/}"
    case "${d##*/}" in
    build* | .git) ;;
    *) sources+=("$d") ;;
    esac
done

# The one list of the layers, lowest first: a file may include its own folder and the folders of
# the lines above its own; folders on one line are peers and include none of each other. Within a
# folder the Qt-free part (core/; platform/ but platform/qt/; link/, session/) lies below the
# rest, and Qt-free code includes only Qt-free code.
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

# The dialogs: every file whose class is a QDialog, or derives from one of ours that is, wherever
# it lives.
dialog_bases=$(grep -rhoE 'class [A-Za-z0-9_]+( final)? : public QDialog\b' "${sources[@]}" \
    --include='*.h' 2>/dev/null | awk '{ print $2 }' | paste -sd'|')
dialogs=$(grep -rlE "public (QDialog${dialog_bases:+|$dialog_bases})\b" "${sources[@]}" \
    --include='*.h' 2>/dev/null | sed 's/\.h$//')
dialog_sources=()
for d in $dialogs; do
    for f in "$d".h "$d".cpp "$d"*.cpp; do
        [ -f "$f" ] && dialog_sources+=("${f#"$src"/}")
    done
done
printf '%s\n' "${dialog_sources[@]}" | sort -u >"$work/dialogs"

# Every file of the tree, and the files whose includes the rules read: every C++ file of the
# layers' folders and the dialogs, all named from the top of the tree.
(cd "$src" && find "${sources[@]#"$src"/}" -type f) >"$work/treefiles"
(cd "$src" && find "${folders[@]}" -type f \( -name '*.h' -o -name '*.hh' -o -name '*.hpp' \
    -o -name '*.hxx' -o -name '*.inc' -o -name '*.inl' -o -name '*.ipp' -o -name '*.tpp' \
    -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.cxx' \) 2>/dev/null;
    cat "$work/dialogs") | sort -u >"$work/layerfiles"
# The directives as the compiler reads them: a backslash at a line's end joins it to the next, a
# comment (even one between "#" and "include", or one over several lines) is one space, and a
# directive begins with "#" or its digraph "%:". Quotes in strings, character constants, raw
# strings and digit separators are told apart, so a comment sign inside them starts no comment.
# Each include directive as file:line:text, the line being where it begins.
cat >"$work/directives.awk" <<'AWK'
function flush() {
    if (cur ~ /^[ \t]*(#|%:)[ \t]*(include|include_next|import)([^A-Za-z0-9_]|$)/)
        print fname ":" start ":" cur
    cur = ""; start = 0
}
# Whether the text so far ends in a number (where a quote is a digit separator).
function innumber(   j, c) {
    j = length(cur)
    while (j > 0 && substr(cur, j, 1) ~ /[0-9A-Za-z_.']/) j--
    c = substr(cur, j + 1, 1)
    return c ~ /[0-9]/ || (c == "." && substr(cur, j + 2, 1) ~ /[0-9]/)
}
# Whether the text so far ends in a raw string's prefix.
function rawprefix(   j, w) {
    j = length(cur)
    while (j > 0 && substr(cur, j, 1) ~ /[0-9A-Za-z_]/) j--
    w = substr(cur, j + 1)
    return w == "R" || w == "u8R" || w == "uR" || w == "UR" || w == "LR"
}
FNR == 1 { if (NR > 1) flush(); state = ""; pending = ""; cur = ""; start = 0; fname = FILENAME }
{
    line = $0
    sub(/\r$/, "", line)
    if (pending == "") first = FNR
    if (line ~ /\\[ \t]*$/) {
        sub(/\\[ \t]*$/, "", line)
        pending = pending line
        next
    }
    text = pending line
    pending = ""
    if (start == 0) start = first
    # Most lines hold no quote and no block comment: only a line comment can end them early.
    if (state == "" && cur == "" && index(text, "\"") == 0 && index(text, "'") == 0 &&
        index(text, "/*") == 0) {
        cur = text
        sub(/\/\/.*/, "", cur)
        flush()
        next
    }
    n = length(text)
    for (i = 1; i <= n; i++) {
        c = substr(text, i, 1)
        if (state == "block") {
            if (c == "*" && substr(text, i + 1, 1) == "/") { state = ""; i++; cur = cur " " }
            continue
        }
        if (state == "string" || state == "char") {
            cur = cur c
            if (c == "\\") { cur = cur substr(text, i + 1, 1); i++ }
            else if ((c == "\"" && state == "string") || (c == "'" && state == "char")) state = ""
            continue
        }
        if (state == "raw") {
            cur = cur c
            if (c == ")" && substr(text, i + 1, length(delim) + 1) == delim "\"") {
                cur = cur delim "\""; i += length(delim) + 1; state = ""
            }
            continue
        }
        if (c == "/" && substr(text, i + 1, 1) == "/") break
        if (c == "/" && substr(text, i + 1, 1) == "*") { state = "block"; i++; continue }
        if (c == "\"") {
            if (rawprefix()) {
                rest = substr(text, i + 1)
                p = index(rest, "(")
                if (p > 0 && p <= 17) {
                    delim = substr(rest, 1, p - 1); state = "raw"
                    cur = cur c delim "("; i += p
                    continue
                }
            }
            state = "string"
        } else if (c == "'" && !innumber()) {
            state = "char"
        }
        cur = cur c
    }
    # A string or a character constant ends with its line; a comment or a raw string goes on.
    if (state == "string" || state == "char") state = ""
    if (state == "") flush()
}
END { cur = cur pending; flush() }
AWK
(cd "$src" && xargs awk -f "$work/directives.awk" <"$work/layerfiles") >"$work/directives" || true
if [ ! -s "$work/directives" ]; then
    echo "no includes found in the layers' folders: is the list of layers right?" >&2
    exit 1
fi

# Each include as the compiler reads it. A quoted name is looked up first in the including file's
# folder, then on the include paths (the top of the tree, as the graph check below keeps it); an
# angled one on the include paths alone. So our headers are named one way, from the top in
# quotes, and that path is the file the compiler reads; every other spelling that could reach one
# of our files is refused. What passes is written as file:line:header to "includes".
if ! awk -v out="$work/includes" '
    function canonical(path) { return ("/" path "/") !~ /\/(\.|\.\.)?\// }
    function dirof(path) { if (path !~ /\//) return ""; sub(/\/[^\/]*$/, "", path); return path }
    function refuse(why) { printf "%s:%s: %s: %s\n", file, ln, text, why; bad = 1 }
    FNR == NR { known[$0] = 1; top = $0; sub(/\/.*/, "", top); ours[top] = 1; next }
    {
        i = index($0, ":"); file = substr($0, 1, i - 1); rest = substr($0, i + 1)
        i = index(rest, ":"); ln = substr(rest, 1, i - 1); text = substr(rest, i + 1)
        s = text
        sub(/^[ \t]*(#|%:)[ \t]*[a-z_]+[ \t]*/, "", s)
        if (s ~ /^"[^"]*"/) {
            quoted = 1; name = s; sub(/^"/, "", name); sub(/".*/, "", name)
            tail = s; sub(/^"[^"]*"/, "", tail)
        } else if (s ~ /^<[^>]*>/) {
            quoted = 0; name = s; sub(/^</, "", name); sub(/>.*/, "", name)
            tail = s; sub(/^<[^>]*>/, "", tail)
        } else {
            refuse("no header name the check can read (a macro?): write the name itself")
            next
        }
        if (tail !~ /^[ \t\r]*((\/\/|\/\*).*)?$/) {
            refuse("no header name the check can read: write the name alone on the line")
            next
        }
        first = name; sub(/\/.*/, "", first)
        here = dirof(file)
        if (!quoted) {
            if ((first in ours) || !canonical(name))
                refuse("one of our headers in angle brackets: name it in quotes from the top")
        } else if (!canonical(name)) {
            refuse("not a plain path (\".\", \"..\" or \"//\" in it): name our headers from the top")
        } else if (!(name in known)) {
            if ((here "/" name) in known)
                refuse("a path from the including file'"'"'s folder: name it from the top of the tree")
            else
                refuse("no file of the tree by that path: name our headers from the top of the" \
                    " tree, other headers in angle brackets")
        } else if (here != "" && (here "/" name) in known) {
            refuse("also a file in the including file'"'"'s folder, which the compiler reads first")
        } else {
            print file ":" ln ":" name >out
        }
    }
    END { exit bad }
' "$work/treefiles" "$work/directives" >&2; then
    echo "the includes above name one of our headers other than by its path from the top of the" \
        "tree in quotes" >&2
    status=1
fi
touch "$work/includes"

if grep -E '^(pages|maintenance|topology|widgets)/[^:]*:[0-9]+:shell/(mainview|mainfrm)\.h$' \
        "$work/includes"; then
    echo "the files above include the main view or main frame header" >&2
    status=1
fi

# The tree view, its tree control and what the main view and the tree say to each other. The
# picture catalogue and the alias dialog (topology/devicepic.h) stay open to the pages.
if ! awk -F: '
    FNR == NR { dialog[$0] = 1; next }
    ($1 ~ /^(pages|maintenance)\// || ($1 in dialog)) &&
        $3 ~ /^topology\/(leftview|mtreectl|treehost)\.h$/ { print; bad = 1 }
    END { exit bad }
' "$work/dialogs" "$work/includes"; then
    echo "the files above include the tree view's or tree control's header: reach the topology" \
        "through the page context" >&2
    status=1
fi
if grep -lwE 'CLeftView|CMyTreeCtrl|ITreeHost|ITopologyView|g_pLeftView' -r "$src/pages" \
        "$src/maintenance" "${dialog_sources[@]/#/$src/}" 2>/dev/null | sort -u; then
    echo "the files above name the tree view or its tree control: reach the topology through" \
        "the page context" >&2
    status=1
fi

# The tree widget's files write no node and no group: the topology changes only through the
# document's operations, and what the tree sets on a node or a group node is its item handle
# (m_hItem, which it may set on nodes it only reads). The compiler sees to the groups (the
# document hands them out read-only), not to the nodes, which the pages may write; so the files
# are read as statements (comments left out, however spaced or split over lines), and none may
# write through a field (assign it, increment it, call on it), call a node's own changing members
# (SetChild, ReleaseChild), call a function of the topology's Qt-free part that takes a writable
# node or group chains (read from its headers; the document's operations are the way), or cast
# constness away. And the item handle is the tree's door alone: no product file but the tree's
# and the topology's Qt-free part (which makes nodes without items) writes one.
tree_files=()
for f in "$src"/topology/mtreectl.h "$src"/topology/mtreectl.cpp "$src"/topology/treeedit.cpp \
    "$src"/topology/leftview.h "$src"/topology/leftview*.cpp; do
    [ -f "$f" ] && tree_files+=("$f")
done
writers=$(for h in "$src"/topology/core/*.h; do
    [ "${h##*/}" = topologydoc.h ] || { tr '\n' ' ' <"$h"; echo; }
done | grep -oE '[A-Z][A-Za-z0-9_]*[[:space:]]*\([^();{}]*\)' |
    grep -E '(\(|,)[[:space:]]*(orv::)?(CTuningNode|CGroupNode|CGroupChains)[[:space:]]*[*&]' |
    sed -E 's/[[:space:]]*\(.*//' | sort -u | paste -sd'|')
if [ -z "$writers" ]; then
    echo "no functions that take a writable node found in $src/topology/core" >&2
    exit 1
fi
# Each statement of a file (split at ";", "{" and "}"), without its comments and with its
# blanks folded, as file:line: text, the line being where it begins.
cat >"$work/statements.awk" <<'AWK'
function emit() {
    gsub(/[ \t]+/, " ", stmt)
    if (stmt !~ /^ *$/)
        printf "%s:%d:%s\n", FILENAME, start, stmt
    stmt = ""
}
FNR == 1 { if (stmt != "") emit(); block = 0 }
{
    line = $0
    out = ""
    while (line != "") {
        if (block) {
            p = index(line, "*/")
            if (!p) { line = ""; break }
            line = substr(line, p + 2); block = 0; out = out " "
            continue
        }
        p = index(line, "/*"); q = index(line, "//")
        if (q && (!p || q < p)) { out = out substr(line, 1, q - 1); line = ""; break }
        if (p) { out = out substr(line, 1, p - 1) " "; line = substr(line, p + 2); block = 1; continue }
        out = out line; line = ""
    }
    while (out != "") {
        if (stmt ~ /^ *$/) start = FNR
        if (!match(out, /[;{}]/)) { stmt = stmt " " out; break }
        end = RSTART
        stmt = stmt " " substr(out, 1, end - 1)
        emit()
        out = substr(out, end + 1)
    }
}
END { if (stmt != "") emit() }
AWK
# A write through a field: an assignment, an increment or a call on what a field reaches.
field='(->|\.) *m_[A-Za-z0-9_]+( *(\[[^]]*\]|(->|\.) *[A-Za-z_][A-Za-z0-9_]*))*'
write="$field *(=[^=]|[-+*/%&|^]=|<<=|>>=|\+\+|--|\()|(\+\+|--) *[A-Za-z_][A-Za-z0-9_]* *$field"
awk -f "$work/statements.awk" "${tree_files[@]}" |
    sed -E 's/(->|\.) *m_hItem *=([^=])/ item handle set\2/g; s/this *->/this_/g' >"$work/tree-statements"
: >"$work/tree-writes"
grep -E "$write" "$work/tree-statements" |
    sed 's/$/   <- writes a node or a group through a field/' >>"$work/tree-writes" || true
grep -E '(->|\.) *(SetChild|ReleaseChild) *\(' "$work/tree-statements" |
    sed "s/\$/   <- changes a node's children/" >>"$work/tree-writes" || true
grep -E "(^|[^A-Za-z0-9_.>])([A-Za-z_][A-Za-z0-9_]*::)*($writers) *\(" "$work/tree-statements" |
    sed 's/$/   <- calls a function that writes nodes or groups/' >>"$work/tree-writes" || true
grep -E 'const_cast *<' "$work/tree-statements" |
    sed 's/$/   <- casts constness away/' >>"$work/tree-writes" || true
if [ -s "$work/tree-writes" ]; then
    sed "s#^$src/##" "$work/tree-writes" >&2
    echo "the statements above write the topology from the tree's files: change it through the" \
        "document's operations" >&2
    status=1
fi
handle_files=()
while IFS= read -r f; do
    case "$f" in
    topology/core/* | topology/mtreectl.* | topology/treeedit.cpp | topology/leftview*) ;;
    *) handle_files+=("$src/$f") ;;
    esac
done < <(grep -E '\.(h|cpp)$' "$work/layerfiles")
if [ "${#handle_files[@]}" -gt 0 ] &&
    awk -f "$work/statements.awk" "${handle_files[@]}" |
    grep -E '(->|\.) *m_hItem *(=[^=]|[-+*/%&|^]=|<<=|>>=|\+\+|--)|(\+\+|--) *[A-Za-z_][A-Za-z0-9_]* *(->|\.) *m_hItem' |
        sed "s#^$src/##" >&2; then
    echo "the statements above set a tree item's handle outside the tree: it is the tree's own" >&2
    status=1
fi

if [ "$graph" = 1 ]; then
    cmake -S "$src" -B "$work/b" -G Ninja -DORV_BUILD_TESTS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
        --graphviz="$work/deps.dot" >/dev/null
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

    # The include paths of every compile command: the top of the tree, or outside the tree. A path
    # to a folder inside it would let a header be named from there, past the rules above.
    top="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$work/b/CMakeCache.txt")"
    if ! awk -v top="$top" '
        /"command":/ { n = split($0, w, /[ \t]+/); commands++ }
        /"file":/ {
            file = $0; sub(/^[^:]*:[ \t]*"/, "", file); sub(/".*/, "", file)
            for (i = 1; i <= n; i++) {
                if (!match(w[i], /^-(I|isystem|iquote|idirafter)/)) continue
                dir = substr(w[i], RLENGTH + 1)
                if (dir == "") dir = w[i + 1]
                sub(/\/+$/, "", dir)
                if (index(dir "/", top "/") == 1 && dir != top && !(dir in seen)) {
                    printf "include path %s\n", dir
                    seen[dir] = 1
                    bad = 1
                }
            }
        }
        END { if (commands == 0) { print "no compile commands found"; bad = 1 } exit bad }
    ' "$work/b/compile_commands.json" >&2; then
        echo "the compile commands above have an include path inside the tree other than its" \
            "top: our headers are named from the top" >&2
        status=1
    fi
fi

# No include climbs the layers (the list of the layers is at the top of this file).
if ! awk -v layers="$(printf '%s\n' "${layers[@]}")" '
    function qtfree(path) {
        return path ~ /(^|\/)core\// || path ~ /^(link|session)\// ||
            (path ~ /^platform\// && path !~ /^platform\/qt\//)
    }
    function room(path,    folder) {
        folder = path; sub(/\/.*/, "", folder)
        return qtfree(path) ? folder " (Qt-free)" : folder
    }
    BEGIN {
        n = split(layers, line, "\n")
        for (i = 1; i <= n; i++) {
            m = split(line[i], names, " ")
            for (j = 1; j <= m; j++) level[names[j]] = i
        }
    }
    {
        split($0, at, ":")
        file = at[1]
        target = at[3]
        from = file; sub(/\/.*/, "", from)
        to = target; sub(/\/.*/, "", to)
        if (!(from in level)) next
        above = (to in level) ? level[to] : 0
        why = ""
        if (to == "tests" || to == "bench") why = "product code includes test or benchmark code"
        else if (above > level[from]) why = "a lower layer includes a higher one"
        else if (above == level[from] && to != from) why = "peers include each other"
        else if (qtfree(file) && !qtfree(target)) why = "Qt-free code includes Qt code"
        if (why != "") {
            printf "%s:%s includes %s: %s (%s -> %s)\n", file, at[2], target, why, room(file),
                room(target)
            bad = 1
        }
    }
    END { exit bad }
' "$work/includes" >&2; then
    echo "the includes above climb the layers (the list is in tests/arch/checklayers.sh)" >&2
    status=1
fi

# Inside the shell the files stand in one order too (the application object above the frame,
# the frame above the main view, the main view above the sheet): no file pair includes another
# that includes it back, however far round.
awk -F: '$1 ~ /^shell\// && $3 ~ /^shell\// {
    from = $1; to = $3; sub(/\.[A-Za-z]+$/, "", from); sub(/\.[A-Za-z]+$/, "", to)
    if (from != to) print from, to
}' "$work/includes" | sort -u >"$work/shell-edges"
if ! tsort "$work/shell-edges" >/dev/null 2>"$work/shell-loop" || [ -s "$work/shell-loop" ]; then
    sed -e 's/^tsort: .*: input contains a loop:$/a loop of the shell:/' -e 's/^tsort: /    /' \
        "$work/shell-loop" >&2
    echo "the files of the shell above include each other in a loop: what the lower one needs" \
        "goes into a header below both" >&2
    status=1
fi

exit $status
