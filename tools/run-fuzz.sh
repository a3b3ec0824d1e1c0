#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every fuzz target for a while on seeds made fresh, and prints executions and crashes.
# Usage: tools/run-fuzz.sh BUILD_DIR SECONDS_PER_TARGET
set -uo pipefail
build=${1:?build folder}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
work="$root/fuzz/corpus"
mkdir -p "$work/seeds/wad" "$work/seeds/bitmap" "$work/seeds/raw"
"$build/fuzz/make-fuzz-seeds" "$work/seeds/wad" "$work/seeds/bitmap" "$work/seeds/raw" || exit 1

status=0
for target in "$build"/fuzz/*_fuzz; do
    name=$(basename "$target" _fuzz)
    # A target's seeds are those of the reader it drives: bitmap_header takes the bitmap seeds.
    seeds="$work/seeds/${name%%_*}"
    [ -d "$seeds" ] || seeds="$work/seeds/wad"
    mkdir -p "$work/$name" "$work/artifacts"
    log="$work/$name.log"
    "$target" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=4096 \
        -artifact_prefix="$work/artifacts/$name-" "$work/$name" "$seeds" >"$log" 2>&1
    rc=$?
    runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
    crashes=$(ls "$work/artifacts" 2>/dev/null | grep -c "^$name-" || true)
    echo "fuzz $name: ${runs:-0} executions in ${seconds}s, crashes: $crashes (exit $rc)"
    if [ $rc -ne 0 ]; then
        status=1
        tail -n 30 "$log"
    fi
done
exit $status
