#!/usr/bin/env bash
# make test-web: the browser edition's decoders against the native ones, then
# the page in headless Chromium.
#   tests/web/run.sh BUILD WEB_BUILD WEB
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$1 web_build=$2 web=$3
issue=$build/quorlix6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Pictures and songs, decoded by the same code built twice.
mkdir "$work/native" "$work/wasm"
modules=("$issue"/aurora.xm "$issue"/lagoon.xm "$issue"/stomper.xm)
"$build/tests/web/decode_dump" "$issue/quorlix6.qrx" "$work/native" "${modules[@]}" >/dev/null
# Programs the toolchain builds load their wasm under this Node only
# without its fetch; the browser driver below needs fetch.
if ! NODE_OPTIONS=--no-experimental-fetch node "$web_build/tests/web/decode_dump.js" "$issue/quorlix6.qrx" "$work/wasm" "${modules[@]}" >/dev/null 2>"$work/wasm.err"; then
  echo "test-web: FAIL: the wasm decode_dump failed: $(tail -c 600 "$work/wasm.err")" >&2
  exit 1
fi
(cd "$work/native" && ls) >"$work/native.list"
(cd "$work/wasm" && ls) >"$work/wasm.list"
if ! diff -u "$work/native.list" "$work/wasm.list"; then
  echo "test-web: FAIL: the two builds wrote different results" >&2
  exit 1
fi
for f in $(cat "$work/native.list"); do
  cmp "$work/native/$f" "$work/wasm/$f" || { echo "test-web: FAIL: $f differs between the builds" >&2; exit 1; }
done
echo "test-web: $(wc -l <"$work/native.list") decoded pictures and songs are the same bytes in both builds"

# The page's music queue on its own, then the page from load to the quiz.
node tests/web/music_queue_test.mjs platform/web/page/audio.js
for layout in 565 555; do
  "$build/qrx" export "$issue/quorlix6.qrx" topa.jpg "$work/topa$layout.png" --layout $layout >/dev/null
  convert "$work/topa$layout.png" -depth 8 "rgb:$work/topa$layout.rgb"
done
NODE_OPTIONS= QRX_WEB_NODE_MODULES=$build/web-deps/node/node_modules node tests/web/browser_test.mjs "$web" "$work/topa565.rgb" "$work/topa555.rgb"
