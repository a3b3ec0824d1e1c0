#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package: built by CPack into a folder of its own, then its file list, its control
# fields, its licence, AppStream metadata, desktop entry, manual page and completion checked, the
# packaged program run, and lintian asked for errors. Skipped (77) where dpkg-deb is missing.
#
# Usage: package_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: package_test.sh BUILD_DIR}" && pwd)
if ! command -v dpkg-deb >/dev/null; then
    echo "dpkg-deb is not installed: the package cannot be built here"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(cd "$build_dir" && cpack --config CPackConfig.cmake -G DEB -B "$work") >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb="$work/vellumor_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vellumor ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = graphics ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# From the libraries the program links, with the versions their symbols need.
depends=$(field Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    [[ ", $depends" == *", $library (>= "* ]] || fail "Depends lacks $library: $depends"
done

# The licence: MIT in the copyright file, the metadata and every source file; completion works
# once bash-completion is there, so the package recommends it.
[[ ", $(field Recommends), " == *", bash-completion, "* ]] ||
    fail "Recommends lacks bash-completion: $(field Recommends)"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
grep -q '^MIT License$' "$source_dir/LICENSE" || fail "LICENSE is not the MIT licence"
grep -q '^Copyright (c) .* Vellumor maintainers$' "$source_dir/LICENSE" ||
    fail "LICENSE names no copyright holder"
if command -v git >/dev/null && git -C "$source_dir" rev-parse 2>/dev/null; then
    unmarked=$(cd "$source_dir" && git ls-files '*.cpp' '*.h' '*.sh' '*CMakeLists.txt' Makefile |
        while read -r file; do
            head -n 3 "$file" | grep -q 'SPDX-License-Identifier: MIT$' || echo "$file"
        done)
    [ -z "$unmarked" ] || fail "source files without the SPDX line: $unmarked"
fi

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$work/files"
sort >"$work/expected" <<'LIST'
./usr/bin/vellumor
./usr/lib/vellumor/modules/vellumor-window.so
./usr/share/applications/vellumor.desktop
./usr/share/bash-completion/completions/vellumor
./usr/share/doc/vellumor/changelog.gz
./usr/share/doc/vellumor/copyright
./usr/share/icons/hicolor/scalable/apps/vellumor.svg
./usr/share/man/man1/vellumor.1.gz
./usr/share/metainfo/org.vellumor.Vellumor.metainfo.xml
./usr/share/vellumor/template24.bmp
LIST
diff -u "$work/expected" "$work/files" >&2 || fail "the package's files differ from the list"
echo "package: $(basename "$deb"), Depends: $depends"

root="$work/root"
dpkg-deb -x "$deb" "$root"
for tool in appstreamcli desktop-file-validate lintian; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup.sh installs it)"
done
appstreamcli validate --no-net "$root/usr/share/metainfo/org.vellumor.Vellumor.metainfo.xml" ||
    fail "appstreamcli refused the metainfo file"
copyright="$root/usr/share/doc/vellumor/copyright"
grep -qx 'License: MIT' "$copyright" || fail "the copyright file names no MIT licence"
grep -qx 'Copyright: .* Vellumor maintainers' "$copyright" || fail "the copyright file names no holder"
grep -q '<project_license>MIT</project_license>' \
    "$root/usr/share/metainfo/org.vellumor.Vellumor.metainfo.xml" ||
    fail "the metainfo names another licence"
desktop-file-validate "$root/usr/share/applications/vellumor.desktop" ||
    fail "desktop-file-validate refused the desktop entry"
grep -qx 'Exec="/usr/bin/vellumor" %f' "$root/usr/share/applications/vellumor.desktop" ||
    fail "the desktop entry does not start /usr/bin/vellumor"

# The manual page names every command and the exit status, and man has nothing to say about it.
zcat "$root/usr/share/man/man1/vellumor.1.gz" >"$work/vellumor.1"
for word in info check objects export-map import-map export-texture import-texture export-textures \
    import-textures extract import model \
    "EXIT STATUS"; do
    grep -q -- "$(sed 's/-/\\\\-/g' <<<"$word")" "$work/vellumor.1" || fail "the manual lacks $word"
done
if command -v man >/dev/null; then
    warnings=$(MANWIDTH=80 man --warnings -l "$work/vellumor.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns: $warnings"
fi
bash -n "$root/usr/share/bash-completion/completions/vellumor" || fail "the completion is not bash"

# The program itself starts on QtCore alone; the window's libraries come with its module.
needed=$(readelf -d "$root/usr/bin/vellumor" | grep NEEDED)
grep -q libQt6Core <<<"$needed" || fail "the program does not link QtCore: $needed"
if grep -Eq 'libQt6(Gui|Widgets)' <<<"$needed"; then fail "the program loads QtGui: $needed"; fi
output=$("$root/usr/bin/vellumor" --version) || fail "the packaged program did not run"
[ "$output" = "vellumor $version" ] || fail "--version printed $output"

lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || {
    cat "$work/lintian.log" >&2
    fail "lintian found errors"
}
grep -v 'running with root privileges' "$work/lintian.log" || true
echo "package files, fields, metadata, manual and completion as they should be; lintian: no error"
