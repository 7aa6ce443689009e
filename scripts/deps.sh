#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config lld
    # The test command's sanitizer builds compile with clang and link its sanitizer runtimes.
    clang libclang-rt-dev
    qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-svg-dev libgl-dev
    # Qt's private headers: the main window sees the window system's close before Qt drops it.
    qt6-base-private-dev
    qtkeychain-qt6-dev fonts-dejavu-core
    # Chinese glyphs, Traditional and Simplified: without them the Chinese interface shows boxes.
    fonts-wqy-microhei
    # Qt's own texts (standard buttons, file dialogs) in the user's language.
    qt6-translations-l10n
    libgtest-dev googletest
    iproute2 edid-decode
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=()
elif command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
else
    echo "Missing packages (${missing[*]}) and no root or sudo to install them." >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
