#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The batch commands as whole processes, timed by hyperfine against common tools on the same
# 128-page map (32768 rows, 24 MiB):
#   export-map to .bmp  against ImageMagick's convert of the map's raw RGB bytes to BMP (goal 0.5)
#   export-map to .png  against convert to PNG at its default settings (goal 1)
#   info                against cat of the WAD plus the start-up of a QtCore-only program (goal 2)
# Prints each ratio. Installs hyperfine and ImageMagick first when they are missing.
#
# Usage: bench/cli_speed.sh [BUILD_DIR]   (make bench-cli)
set -euo pipefail

build_dir=$(cd "${1:-build}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
vellumor="$build_dir/vellumor"
[ -x "$vellumor" ] || { echo "no $vellumor: build first" >&2; exit 1; }

missing=()
command -v hyperfine >/dev/null || missing+=(hyperfine)
convert -version 2>/dev/null | grep -q ImageMagick || missing+=(imagemagick)
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
rows=32768

"$build_dir/tests/vellumor-display-check" make-wad level.wad "$rows"
"$vellumor" extract level.wad # level.wad.raw: the map's raw RGB bytes, what convert reads

# Debian's ImageMagick policy refuses images over 16K pixels high; this run's own policy lets
# the 32K-row map through.
mkdir magick
cat >magick/policy.xml <<'POLICY'
<policymap>
  <policy domain="resource" name="width" value="64KP"/>
  <policy domain="resource" name="height" value="64KP"/>
  <policy domain="resource" name="area" value="1GP"/>
  <policy domain="resource" name="memory" value="2GiB"/>
  <policy domain="resource" name="disk" value="4GiB"/>
</policymap>
POLICY
export MAGICK_CONFIGURE_PATH="$work/magick"
convert -size "256x$rows" -depth 8 rgb:level.wad.raw check.bmp ||
    { echo "convert cannot read the map" >&2; exit 1; }

# The start-up of a program linked to QtCore alone.
cat >qtcore_start.cpp <<'CPP'
#include <QCoreApplication>
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    return 0;
}
CPP
g++ -O2 -fPIC -o qtcore-start qtcore_start.cpp $(pkg-config --cflags --libs Qt6Core)

mean() { # the mean seconds of the command named $2 in hyperfine's CSV file $1
    awk -F, -v name="$2" '$1 == name {print $2}' "$1"
}
run() { # CSV_FILE COMMAND...
    local csv=$1
    shift
    hyperfine -N --warmup 3 --min-runs 15 --export-csv "$csv" "$@" >&2
}

run bmp.csv "$vellumor export-map level.wad out.bmp" \
    "convert -size 256x$rows -depth 8 rgb:level.wad.raw out-convert.bmp"
run png.csv "$vellumor export-map level.wad out.png" \
    "convert -size 256x$rows -depth 8 rgb:level.wad.raw out-convert.png"
run info.csv "$vellumor info level.wad" "cat level.wad" "./qtcore-start"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
bmp=$(ratio "$(mean bmp.csv "$vellumor export-map level.wad out.bmp")" \
    "$(mean bmp.csv "convert -size 256x$rows -depth 8 rgb:level.wad.raw out-convert.bmp")")
png=$(ratio "$(mean png.csv "$vellumor export-map level.wad out.png")" \
    "$(mean png.csv "convert -size 256x$rows -depth 8 rgb:level.wad.raw out-convert.png")")
base=$(awk -v a="$(mean info.csv "cat level.wad")" -v b="$(mean info.csv ./qtcore-start)" \
    'BEGIN {print a + b}')
info=$(ratio "$(mean info.csv "$vellumor info level.wad")" "$base")

echo
echo "export-map .bmp: $bmp x convert to BMP (goal at most 0.5)"
echo "export-map .png: $png x convert to PNG (goal at most 1)"
echo "info:            $info x (cat + QtCore start-up) (goal at most 2)"
