#!/usr/bin/env bash
# The Debian package lists the installed files and declares the libraries
# the programs need.
set -u
build=${QRX_BINARY_DIR:?}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || fail "cpack: $(tail -5 "$out/cpack.log")"
deb=$(ls "$out"/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no .deb made"

files=$(dpkg-deb -c "$deb")
for f in ./usr/bin/quorlix6 ./usr/bin/quorlix6-setup ./usr/bin/qrx ./usr/libexec/quorlix6/viewer \
         ./usr/libexec/quorlix6/configurator ./usr/share/quorlix6/quorlix6.qrx ./usr/share/quorlix6/stomper.xm \
         ./usr/share/applications/quorlix6.desktop ./usr/share/man/man1/qrx.1 \
         ./usr/share/icons/hicolor/64x64/apps/quorlix6.png; do
    echo "$files" | grep -q " $f\$" || fail "the package lacks $f"
done
echo "ok   package contents"

info=$(dpkg-deb -I "$deb")
for dep in libsdl2-2.0-0 libopenmpt0 libgtk-3-0 libjpeg62-turbo libpng16-16; do
    echo "$info" | grep -E '^ Depends:' | grep -q "$dep" || fail "the package does not depend on $dep"
done
echo "ok   package dependencies"
