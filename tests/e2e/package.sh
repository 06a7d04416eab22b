#!/usr/bin/env bash
# The Debian package lists the installed files, declares the libraries the
# programs need as dpkg-shlibdeps finds them, and passes lintian: no error,
# and every warning one that the README lists with its reason.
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
         ./usr/share/applications/quorlix6.desktop ./usr/share/man/man1/qrx.1.gz \
         ./usr/share/doc/quorlix6/copyright ./usr/share/doc/quorlix6/changelog.gz \
         ./usr/share/icons/hicolor/64x64/apps/quorlix6.png; do
    echo "$files" | grep -q " $f\$" || fail "the package lacks $f"
done
echo "ok   package contents"

info=$(dpkg-deb -I "$deb")
for dep in libc6 libsdl2-2.0-0 libopenmpt0 libgtk-3-0 libjpeg62-turbo libpng16-16; do
    echo "$info" | grep -E '^ Depends:' | grep -qE "(^|, |: )$dep \(>= " || fail "the package does not depend on a version of $dep"
done
echo "ok   package dependencies"

command -v lintian >/dev/null || fail "lintian is missing (scripts/install-deps.sh installs it)"
lintian --allow-root "$deb" >"$out/lintian.log" 2>&1
errors=$(grep '^E: ' "$out/lintian.log")
[ -z "$errors" ] || fail "lintian reports errors:
$errors"
readme=$(dirname "$0")/../../README.md
while read -r tag; do
    grep -qF -- "$tag" "$readme" || fail "lintian warns '$tag', which the README does not list with its reason"
done < <(sed -n 's/^W: [^:]*: \([a-z0-9-]*\).*/\1/p' "$out/lintian.log" | sort -u)
echo "ok   lintian"
