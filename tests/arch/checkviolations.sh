#!/usr/bin/env bash
# The layering check catches what it is there for: on a scratch copy of the sources it passes,
# each deliberate violation, alone in the copy, makes it fail, and what stays allowed passes.
#   checkviolations.sh <source folder>
set -euo pipefail
src="$1"
check="$(cd "$(dirname "$0")" && pwd)/checklayers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The sources as they are, without a build folder.
mkdir "$work/src"
for d in "$src"/*; do
    case "${d##*/}" in
    build*) ;;
    *) cp -R "$d" "$work/src/" ;;
    esac
done
if ! "$check" --no-graph "$work/src" >"$work/out" 2>&1; then
    echo "the unchanged sources fail the check:" >&2
    cat "$work/out" >&2
    exit 1
fi

status=0
# The quick check (no CMake) unless a case needs the include paths of the configured project.
options=(--no-graph)
# plant <expected> <what> <file> <line>: adds the line to the file (made when missing), runs the
# check (expected: fail or pass) and puts the file back.
plant() {
    local file="$work/src/$3"
    local kept=""
    if [ -f "$file" ]; then
        kept="$work/kept"
        cp "$file" "$kept"
    fi
    printf '%s\n' "$4" >>"$file"
    local result=pass
    "$check" "${options[@]}" "$work/src" >"$work/out" 2>&1 || result=fail
    if [ "$result" != "$1" ]; then
        if [ "$1" = fail ]; then
            echo "not caught: $2 ($3: $4)" >&2
        else
            echo "refused though allowed: $2 ($3: $4)" >&2
            cat "$work/out" >&2
        fi
        status=1
    elif [ "$1" = fail ]; then
        echo "caught: $2"
        sed "s#$work/src/##; s/^/    /" "$work/out"
    else
        echo "allowed: $2"
    fi
    if [ -n "$kept" ]; then
        mv "$kept" "$file"
    else
        rm "$file"
    fi
}
violation() { plant fail "$@"; }
allowed() { plant pass "$@"; }

violation "a page that includes the tree view's header" pages/violation.cpp \
    '#include "topology/leftview.h"'
violation "a maintenance file that names the tree control" maintenance/violation.cpp \
    'orv::CMyTreeCtrl* g_pTree = nullptr;'
violation "a dialog that includes the tree control's header" topology/devicepic.cpp \
    '#include "topology/mtreectl.h"'
violation "a dialog that names the tree view" shell/environment.cpp \
    'namespace orv { class CLeftView; }'
# The tree's files write no node and no group, however the write is spelled; the item handle is
# the tree's alone.
violation "the tree control writing a device's icon, spaced" topology/treeedit.cpp \
    'void Touch(orv::CTuningNode* n) { n -> m_pService -> bIcon = 3; }'
violation "the tree control writing a node's kind over two lines" topology/mtreectl.cpp \
    $'void Touch(orv::CTuningNode* n) {\n    n->m_bKXRDeviceType\n        = 3;\n}'
violation "the tree view counting a group byte up" topology/leftviewcommands.cpp \
    'void Touch(orv::CTuningNode& n) { ++n.m_bGroupNo; }'
violation "the tree view freeing a node's service block" topology/leftview.cpp \
    'void Touch(orv::CTuningNode* n) { n->m_pService.reset(); }'
violation "the tree control taking a node's child out" topology/mtreectl.cpp \
    'void Touch(orv::CTuningNode* n) { n->ReleaseChild(0); }'
violation "the tree control building nodes through the core" topology/treeedit.cpp \
    'void Touch(orv::CTuningNode* n) { orv::FillAddedDevice(n, 0, 0, {}); }'
violation "the tree view writing a node through the file's encoder" topology/leftviewfile.cpp \
    'void Touch(orv::CTuningNode* n) { (void)EncodeHandBuiltTopology(n, {}); }'
violation "the tree control casting a group head writable" topology/treeedit.cpp \
    'void Touch(const orv::CGroupNode* g) { const_cast<orv::CGroupNode*>(g)->m_bIcon = 1; }'
violation "a page setting a group node's item handle" pages/violation.cpp \
    'void Touch(const orv::CGroupNode* g) { g->m_hItem = 0; }'

# Climbs, each spelled from the top of the tree.
violation "the session including the topology (a lower layer a higher one)" session/violation.cpp \
    '#include "topology/core/groupnode.h"'
violation "a page including the shell (peers)" pages/violation.cpp \
    '#include "shell/core/languageid.h"'
violation "the topology's Qt-free part including its Qt part" topology/core/violation.cpp \
    '#include "topology/devicepic.h"'
violation "the frame's icons including the frame (a loop inside the shell)" shell/frameicons.cpp \
    '#include "shell/mainfrm.h"'
# Our headers by any other spelling, each a climb or a reach for the tree view that the compiler
# would read: refused, whatever the file it names.
violation "the session climbing by a relative path" session/violation.cpp \
    '#include "../topology/core/groupnode.h"'
violation "a page naming the tree view's header in angle brackets" pages/violation.cpp \
    '#include <topology/leftview.h>'
violation "a page naming the main view's header by a path with . and .." pages/violation.cpp \
    '#include "./../shell/mainview.h"'
violation "the topology's Qt-free part naming a header from its own folder" \
    topology/core/violation.cpp '#include "groupnode.h"'
violation "a page naming a header through a macro" pages/violation.cpp \
    '#include ORV_TREE_HEADER'
violation "a page reaching the tree view by the digraph of #" pages/violation.cpp \
    '%:include "topology/leftview.h"'
violation "the session climbing by the digraph of #, spaced" session/violation.cpp \
    '  %:  include "topology/core/groupnode.h"'
# A directive as the compiler reads it: a comment is a space, a backslash joins two lines, and a
# comment sign inside a string starts no comment.
violation "a page reaching the tree view with a comment between # and include" \
    pages/violation.cpp '#/* the tree */include "topology/leftview.h"'
violation "the session climbing by a directive split with a backslash" session/violation.cpp \
    $'#inc\\\nlude "topology/core/groupnode.h"'
violation "a page reaching the tree view after a string that holds a comment sign" \
    pages/violation.cpp $'const char* g_kOpen = "/*";\n#include "topology/leftview.h"'
# Test and benchmark code is no layer: product code never includes it.
violation "the link including the simulator" link/violation.cpp '#include "tests/sim/simengine.h"'
violation "a page including a test fixture" pages/violation.cpp \
    '#include "tests/support/fakeprompts.h"'
violation "the shell including a benchmark's code" shell/core/violation.cpp \
    '#include "bench/routing_page.cpp"'
options=()
# shellcheck disable=SC2016 # CMake expands the variable, not the shell
violation "a library with an include path inside the tree" pages/CMakeLists.txt \
    'target_include_directories(orv_pages PRIVATE ${CMAKE_SOURCE_DIR}/topology)'
options=(--no-graph)

# What stays open: the picture catalogue, a lower layer from the top, other libraries' headers in
# angle brackets, and the tree's reads of a node and its item handles.
allowed "a page that includes the picture catalogue" pages/violation.cpp \
    '#include "topology/devicepic.h"'
allowed "the same, spaced and with a comment" pages/violation.cpp \
    '#  include  "topology/devicepic.h"  // the catalogue'
allowed "the session including the link's Qt-free code" session/violation.cpp \
    '#include "link/conlink.h"'
allowed "a page including a standard header" pages/violation.cpp '#include <vector>'
allowed "the tree control setting an item handle" topology/mtreectl.cpp \
    'void Forget(const orv::CTuningNode* n) { n->m_hItem = 0; }'
allowed "the tree control comparing what it reads of a node" topology/treeedit.cpp \
    'int Read(const orv::CTuningNode* n) { return n->m_pService->bIcon == 3 ? n->m_bGroupNo : 0; }'
exit $status
