#!/usr/bin/env bash
# Starts the device simulator with the sample chain and the console in ./demo against it.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$1"
SIM="$BUILD/tests/orvanta-devsim"
mkdir -p "$ROOT/demo"
if [ ! -x "$SIM" ]; then
    echo "The device simulator is not built yet; starting the console alone." >&2
    cd "$ROOT/demo" && exec "$BUILD/shell/orvanta"
fi
"$SIM" --chain "$ROOT/tests/sim/chains/demo.chain" --pty-link "$ROOT/demo/devsim-pty" \
    --tcp 0 --port-file "$ROOT/demo/devsim-port" >"$ROOT/demo/devsim.log" 2>&1 &
SIM_PID=$!
trap 'kill $SIM_PID 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$ROOT/demo/devsim-pty" ] && break; sleep 0.1; done
cd "$ROOT/demo"
# The demo keeps its own profile in ./demo/config: COM1 (the settings' default port) is the
# simulator's pseudo-terminal there, so Actions > Detect Device finds the sample chain.
export XDG_CONFIG_HOME="$ROOT/demo/config"
mkdir -p "$XDG_CONFIG_HOME/Orvanta"
printf '[SerialPorts]\nCOM1=%s\n' "$ROOT/demo/devsim-pty" >"$XDG_CONFIG_HOME/Orvanta/Orvanta 2.0.ini"
"$BUILD/shell/orvanta"
