#!/usr/bin/env bash
# Installs what the browser edition builds and is tested with, and builds the
# two libraries it links (libjpeg-turbo, libopenmpt) for WebAssembly from
# Debian's source packages of the very versions the native build uses.
#
#   scripts/install-web-deps.sh [BUILD_DIR]     (default: build)
#
# Everything is skipped when already there: the Debian packages, the browser
# test's npm packages (BUILD_DIR/web-deps/node), the unpacked sources
# (BUILD_DIR/web-deps/src) and the built libraries (BUILD_DIR/web-deps/prefix).
# Works as root or through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
deps=$build/web-deps
prefix=$deps/prefix
jobs=${JOBS:-$(nproc)}

say() { echo "install-web-deps: $*"; }
sudo=()
need_root() {
  if [ "$(id -u)" -ne 0 ] && [ ${#sudo[@]} -eq 0 ]; then
    command -v sudo >/dev/null || { echo "install-web-deps: need root or sudo to $*" >&2; exit 1; }
    sudo=(sudo)
  fi
}
export DEBIAN_FRONTEND=noninteractive

# 0. The native build's packages: the web build takes the issue from it, and
# the library versions from its -dev packages.
bash scripts/install-deps.sh

# 1. Debian packages. Node and npm count as present when their commands are
# (a machine may carry a Node build of its own that brings npm with it).
packages=(emscripten chromium python3 dpkg-dev xz-utils)
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  need_root "install ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The toolchain's programs run under Node; these settings make this Node
# version work with it (see the README, "In the browser").
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch

# 2. The browser test's npm packages, exactly as locked.
node_dir=$deps/node
if ! cmp -s tests/web/package-lock.json "$node_dir/package-lock.json" || [ ! -d "$node_dir/node_modules/playwright-core" ]; then
  say "npm ci for the browser test"
  mkdir -p "$node_dir"
  cp tests/web/package.json tests/web/package-lock.json "$node_dir/"
  (cd "$node_dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi

# The machine's Debian binary sources (one-line and deb822 files) as deb-src
# stanzas: same addresses, suites, components and keyring.
deb_src_entries() {
  python3 - <<'PYEOF'
import glob, re
out = []
def emit(uri, suites, comps, signed):
    if "debian" not in uri:
        return
    stanza = ["Types: deb-src", "URIs: " + uri, "Suites: " + suites, "Components: " + comps]
    if signed:
        stanza.append("Signed-By: " + signed)
    out.append("\n".join(stanza))
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        lines = open(path).read().splitlines()
    except OSError:
        continue
    for line in lines:
        line = line.split("#", 1)[0].strip()
        m = re.match(r"deb\s+(\[[^]]*\]\s+)?(\S+)\s+(\S+)\s+(.*)", line)
        if m:
            k = re.search(r"signed-by=([^\s\]]+)", m.group(1) or "")
            emit(m.group(2), m.group(3), m.group(4), k.group(1) if k else "")
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for block in re.split(r"\n\s*\n", open(path).read()):
        fields = {}
        for line in block.splitlines():
            if line.startswith("#") or ":" not in line:
                continue
            key, value = line.split(":", 1)
            fields[key.strip().lower()] = value.strip()
        if "deb" in fields.get("types", "").split() and fields.get("enabled", "yes") != "no":
            emit(fields.get("uris", ""), fields.get("suites", ""), fields.get("components", ""),
                 fields.get("signed-by", ""))
print("\n\n".join(out))
PYEOF
}

# 3. The library sources, at the versions of the native build's packages.
source_version() { dpkg-query -W -f='${source:Version}' "$1"; }
jpeg_version=$(source_version libjpeg62-turbo-dev)
mpt_version=$(source_version libopenmpt-dev)
src=$deps/src
jpeg_src=$src/libjpeg-turbo-${jpeg_version#*:}
jpeg_src=${jpeg_src%-*}
mpt_src=$src/libopenmpt-${mpt_version#*:}
mpt_src=${mpt_src%-*}

if [ ! -f "$jpeg_src/CMakeLists.txt" ] || [ ! -f "$mpt_src/configure" ]; then
  # apt-get source needs deb-src entries. Where there are none, add them for
  # the Debian archive and suites the machine's binary packages come from.
  if ! apt-get source --print-uris "libjpeg-turbo=$jpeg_version" >/dev/null 2>&1; then
    list=/etc/apt/sources.list.d/quorlix-deb-src.sources
    say "adding Debian source entries in $list"
    need_root "add deb-src entries"
    deb_src_entries | "${sudo[@]}" tee "$list" >/dev/null
    "${sudo[@]}" apt-get update -q
  fi
  mkdir -p "$src"
  # One at a time, and only what is not unpacked yet (unpacking refuses a
  # folder that is already there).
  [ -f "$jpeg_src/CMakeLists.txt" ] || { say "fetching the source of libjpeg-turbo $jpeg_version";
    rm -rf "$jpeg_src"; (cd "$src" && apt-get source -q "libjpeg-turbo=$jpeg_version"); }
  [ -f "$mpt_src/configure" ] || { say "fetching the source of libopenmpt $mpt_version";
    rm -rf "$mpt_src"; (cd "$src" && apt-get source -q "libopenmpt=$mpt_version"); }
fi

# 4. The libraries, built once.
emulator="$(command -v node);--no-experimental-fetch"
if [ ! -f "$prefix/lib/libjpeg.a" ]; then
  say "building libjpeg-turbo for wasm"
  rm -rf "$deps/jpeg-build"
  emcmake cmake -S "$jpeg_src" -B "$deps/jpeg-build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF >/dev/null
  cmake --build "$deps/jpeg-build" --target jpeg-static -j "$jobs" >/dev/null
  mkdir -p "$prefix/include" "$prefix/lib"
  cp "$jpeg_src"/{jpeglib.h,jmorecfg.h,jerror.h} "$deps/jpeg-build/jconfig.h" "$prefix/include/"
  cp "$deps/jpeg-build/libjpeg.a" "$prefix/lib/libjpeg.a.part"
  mv "$prefix/lib/libjpeg.a.part" "$prefix/lib/libjpeg.a"
fi
if [ ! -f "$prefix/lib/libopenmpt.a" ]; then
  say "building libopenmpt for wasm"
  rm -rf "$deps/openmpt-build"
  mkdir -p "$deps/openmpt-build"
  without=()
  for w in zlib mpg123 ogg vorbis vorbisfile portaudio portaudiocpp pulseaudio sndfile flac; do
    without+=("--without-$w")
  done
  # No --host: the package's config.sub does not know wasm32-unknown-emscripten;
  # emconfigure already points the compilers at the toolchain.
  (cd "$deps/openmpt-build" &&
    emconfigure "$mpt_src/configure" CFLAGS=-O2 CXXFLAGS=-O2 --prefix="$prefix.openmpt" --disable-shared --enable-static \
      --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc "${without[@]}" >/dev/null &&
    emmake make -j "$jobs" >/dev/null &&
    emmake make install >/dev/null)
  mkdir -p "$prefix/include" "$prefix/lib"
  cp -r "$prefix.openmpt/include/libopenmpt" "$prefix/include/"
  cp "$prefix.openmpt/lib/libopenmpt.a" "$prefix/lib/libopenmpt.a.part"
  mv "$prefix/lib/libopenmpt.a.part" "$prefix/lib/libopenmpt.a"
  rm -rf "$prefix.openmpt"
fi
