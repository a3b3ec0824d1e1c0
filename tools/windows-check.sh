#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Compiles every source file of the program for Windows with MinGW-w64, syntax only, against the
# Qt headers (-Wno-attributes: these headers are configured for Linux, without the markings of
# Windows DLLs). Only the POSIX calls have a fallback; everything else must stay portable.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --windows

qt=$(pkg-config --variable=includedir Qt6Core)
flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Wno-attributes -Isrc -I"$qt" -I"$qt/QtCore" -I"$qt/QtGui" -I"$qt/QtWidgets" -I"$qt/QtOpenGL"
       '-DVELLUMOR_DATA_FROM_BINARY="../share/vellumor"' '-DVELLUMOR_VERSION="0"'
       '-DVELLUMOR_MODULE_NAME="vellumor-window.dll"' '-DVELLUMOR_MODULE_FROM_BINARY="../lib/vellumor/modules"')
failed=0
for file in $(git ls-files 'src/*.cpp'); do
  if ! x86_64-w64-mingw32-g++-posix "${flags[@]}" "$file"; then
    echo "does not compile for Windows: $file" >&2
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "Every source file compiles for Windows."
exit $failed
