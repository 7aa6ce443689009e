#!/usr/bin/env bash
# Starts the device simulator with the sample chain and the console in ./demo against it.
# The demo keeps its own per-user profile in ./demo/config, where COM1 is mapped to the
# simulator's pseudo-terminal, so the first start's default settings (COM1) reach it and the
# user's own profile is left alone. Over TCP/IP the simulator listens on 127.0.0.1 at the
# settings' service port, 5000, when nothing else uses it, as the usual bridge in front of a
# device's serial port does: a new connection finds the port in the mode the last one left.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "$1" && pwd)"
SIM="$BUILD/tests/orvanta-devsim"
DEMO="$ROOT/demo"
mkdir -p "$DEMO/config/Orvanta"
export XDG_CONFIG_HOME="$DEMO/config"
if [ ! -x "$SIM" ]; then
    echo "The device simulator is not built; starting the console alone." >&2
    cd "$DEMO" && exec "$BUILD/app/orvanta" "${@:2}"
fi
rm -f "$DEMO/devsim-pty" "$DEMO/devsim-port"
# Sample files for the upgrade page: a firmware file and an EEPROM image for the demo matrix.
if [ -x "$BUILD/tests/tools/orvanta-mkimages" ] && [ ! -e "$DEMO/MyFirmware.abn" ]; then
    "$BUILD/tests/tools/orvanta-mkimages" "$DEMO"
fi
TCP_PORT=5000
if (exec 3<>/dev/tcp/127.0.0.1/$TCP_PORT) 2>/dev/null; then
    echo "Port $TCP_PORT is in use: the simulator takes a free port for TCP/IP." >&2
    TCP_PORT=0
fi
"$SIM" --chain "$ROOT/tests/sim/chains/demo.chain" --pty-link "$DEMO/devsim-pty" \
    --tcp "$TCP_PORT" --keep-mode --port-file "$DEMO/devsim-port" >"$DEMO/devsim.log" 2>&1 &
SIM_PID=$!
trap 'kill $SIM_PID 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$DEMO/devsim-pty" ] && [ -s "$DEMO/devsim-port" ] && break; sleep 0.1; done
INI="$DEMO/config/Orvanta/Orvanta 2.0.ini"
if ! grep -q '^\[SerialPorts\]' "$INI" 2>/dev/null; then
    printf '[SerialPorts]\nCOM1=%s\nUseDefaultMap=0\n' "$DEMO/devsim-pty" >>"$INI"
fi
echo "Simulator: serial on COM1 ($DEMO/devsim-pty), TCP/IP on 127.0.0.1 port $(cat "$DEMO/devsim-port" 2>/dev/null)"
echo "For TCP/IP: Tools > Communication Port > LAN TCP/IP; this computer 127.0.0.1, mask 255.0.0.0;"
echo "the device 127.0.0.1 (its port is the settings' 5000); Apply, then Actions > Detect Device."
cd "$DEMO"
# Arguments after the build folder go to the console ("/DBG" adds the debug page).
"$BUILD/app/orvanta" "${@:2}"
