#!/usr/bin/env bash
# One word for one thing: "device" is 裝置 in Traditional Chinese and 设备 in Simplified Chinese.
# Fails on the other word (設備) or the other script's spelling (装置) in any text of the program,
# its sources and its translations, naming each line.
#   checkwords.sh <source root>
set -euo pipefail
cd "${1:?usage: checkwords.sh <source root>}"
hits="$(grep -rnE '設備|装置' --include='*.cpp' --include='*.h' --include='*.ts' \
    platform link session settings widgets topology pages maintenance shell app || true)"
if [ -n "$hits" ]; then
    echo "\"device\" is 裝置 in Traditional Chinese and 设备 in Simplified Chinese:"
    echo "$hits"
    exit 1
fi
echo "one word for device in each script"
