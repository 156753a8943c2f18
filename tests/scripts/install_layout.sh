#!/bin/sh
# `make install` with DESTDIR lays out every file where xscreensaver, the
# desktop and man look for it, and uninstalling removes all of it again.
set -u
BUILD=$1
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d)
ROOT="$WORK/root"
MANIFEST="$BUILD/install_manifest.txt"
# The build's own manifest (from a real install) must survive this test.
[ -f "$MANIFEST" ] && cp -p "$MANIFEST" "$WORK/saved_manifest"
restore() {
    if [ -f "$WORK/saved_manifest" ]; then cp -p "$WORK/saved_manifest" "$MANIFEST"; else rm -f "$MANIFEST"; fi
    rm -rf "$WORK"
}
trap restore EXIT
fail() { echo "FAIL: $*"; exit 1; }

DESTDIR="$ROOT" cmake --install "$BUILD" --prefix /usr >"$WORK/install.log" 2>&1 ||
    fail "install failed: $(tail -5 "$WORK/install.log")"
cp "$MANIFEST" "$WORK/manifest"
P="$ROOT/usr"

[ -x "$P/libexec/xscreensaver/zarvi32" ] && [ ! -L "$P/libexec/xscreensaver/zarvi32" ] ||
    fail "zarvi32 is not in the xscreensaver hack directory"
[ -L "$P/bin/zarvi32" ] || fail "bin/zarvi32 is not a link"
[ "$(readlink "$P/bin/zarvi32")" = "../libexec/xscreensaver/zarvi32" ] ||
    fail "bin/zarvi32 points to $(readlink "$P/bin/zarvi32")"
"$P/bin/zarvi32" --version | grep -q "^zarvi32 " || fail "the installed link does not run"

# Each program that is built is installed with its man page (and its entry).
for program in zarvictl:1 zarvihof:6 rosterkeeper:6; do
    name=${program%:*} section=${program#*:}
    if [ -x "$BUILD/tools/$name" ] || [ -x "$BUILD/hof/$name" ] || [ -x "$BUILD/roster/$name" ]; then
        [ -x "$P/bin/$name" ] || fail "$name is not in bin"
        [ -f "$P/share/man/man$section/$name.$section" ] || fail "no man page for $name"
    fi
done
[ -x "$P/bin/zarvictl" ] || fail "zarvictl is not installed"
[ -f "$P/share/man/man6/zarvi32.6" ] || fail "no man page for zarvi32"
if command -v man >/dev/null 2>&1; then
    for page in "$P"/share/man/man*/*; do
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "$page: $warnings"
    done
fi

CONFIG="$P/share/xscreensaver/config/zarvi32.xml"
[ -f "$CONFIG" ] || fail "no xscreensaver config file"
xmllint --noout "$CONFIG" || fail "the xscreensaver config file is not well-formed XML"
[ "$(xmllint --xpath 'string(/screensaver/@name)' "$CONFIG")" = "zarvi32" ] ||
    fail "the config file does not name zarvi32"
[ "$(xmllint --xpath 'string(/screensaver/command/@arg)' "$CONFIG")" = "--root" ] ||
    fail "the config file does not run the saver with --root"
# Our settings live in our own registry: no option xscreensaver could set.
[ "$(xmllint --xpath 'count(//number|//boolean|//select|//string|//file)' "$CONFIG")" = "0" ] ||
    fail "the config file offers options"
xmllint --xpath 'string(//_description)' "$CONFIG" | grep -q "zarvi32 /c" ||
    fail "the description does not say how to configure"

[ -f "$P/share/applications/zarvi32-settings.desktop" ] || fail "no desktop entry for the settings"
grep -q '^Exec=zarvi32 /c$' "$P/share/applications/zarvi32-settings.desktop" || fail "the settings entry does not run zarvi32 /c"
[ -x "$BUILD/hof/zarvihof" ] && { [ -f "$P/share/applications/zarvihof.desktop" ] || fail "no desktop entry for the viewer"; }
[ -x "$BUILD/roster/rosterkeeper" ] && { [ -f "$P/share/applications/rosterkeeper.desktop" ] || fail "no desktop entry for the quota tool"; }
if command -v desktop-file-validate >/dev/null 2>&1; then
    for entry in "$P"/share/applications/*.desktop; do
        out=$(desktop-file-validate "$entry" 2>&1) || fail "$entry: $out"
        [ -z "$out" ] || fail "$entry: $out"
    done
fi
# The entries of programs not built yet are validated from the source tree.
if command -v desktop-file-validate >/dev/null 2>&1; then
    for entry in "$SOURCE"/docs/applications/*.desktop; do
        out=$(desktop-file-validate "$entry" 2>&1) || fail "$entry: $out"
    done
fi
for size in 16 24 32 48 64 128 256; do
    png="$P/share/icons/hicolor/${size}x${size}/apps/zarvi.png"
    [ -f "$png" ] || fail "no ${size}px icon"
    # PNG width and height are big-endian words at bytes 16 and 20.
    [ "$(od -An -tu1 -j18 -N2 "$png" | tr -s ' ' | sed 's/^ //')" = "$((size / 256)) $((size % 256))" ] ||
        fail "the ${size}px icon has the wrong width"
done
xmllint --noout "$P/share/icons/hicolor/scalable/apps/zarvi.svg" || fail "the SVG icon is not well-formed"

if [ -d "$SOURCE/docs/help" ]; then
    [ -f "$P/share/doc/zarvi/index.html" ] || fail "the help pages are not installed"
fi

# Every installed file is in the manifest, and uninstalling removes them all.
find "$ROOT" ! -type d | sed "s|^$ROOT||" | sort >"$WORK/found"
sort -u "$WORK/manifest" >"$WORK/listed"
missing=$(comm -23 "$WORK/found" "$WORK/listed")
[ -z "$missing" ] || fail "installed but not in the manifest: $missing"
DESTDIR="$ROOT" cmake -DMANIFEST="$WORK/manifest" -P "$SOURCE/docs/uninstall.cmake" >"$WORK/uninstall.log" 2>&1 ||
    fail "uninstall failed: $(tail -3 "$WORK/uninstall.log")"
left=$(find "$ROOT" ! -type d)
[ -z "$left" ] || fail "uninstall left: $left"
[ ! -d "$P/share/doc/zarvi" ] || fail "uninstall left the help folder"
echo "ok"
