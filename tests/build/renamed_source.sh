#!/usr/bin/env bash
# A renamed or missing source stops configure with an error that names it:
# for each file, a copy of the tracked tree with that one file renamed is
# configured from scratch, and configure must fail naming the file. A file
# the default configuration does not build is tried in the other two: the
# fuzz targets (clang), and the browser edition's rules (configured as the
# browser build sees them, over a stand-in for its two WebAssembly
# libraries, with the native compiler: only the rules are read).
#
# Usage: renamed_source.sh SOURCE_DIR [--one-per-folder | FILE...]
#   by default every tracked C and C++ source, article, CMake include
#   file and packaging file; --one-per-folder the first of them in each
#   folder (the suite's quick run: a guard or a glob is a folder's build
#   rule); FILE... the given paths, relative to SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
shift
mapfile -t tracked < <(git -C "$source_dir" ls-files '*.cpp' '*.c' 'issue/articles/*.txt' '*.cmake' 'packaging/*')
if [ "${1:-}" = --one-per-folder ]; then
  mapfile -t files < <(printf '%s\n' "${tracked[@]}" | awk -F/ '{ d = $0; sub("/?[^/]*$", "", d); if (!(d in seen)) { seen[d] = 1; print } }')
elif [ $# -gt 0 ]; then
  files=("$@")
else
  files=("${tracked[@]}")
fi
jobs=${QRX_RENAME_JOBS:-$(nproc)}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/web_prefix/include" "$scratch/web_prefix/lib"
touch "$scratch/web_prefix/lib/libjpeg.a" "$scratch/web_prefix/lib/libopenmpt.a"

# One file: its own copy of the tree, the file renamed, a fresh configure.
try_one() {
  local file=$1 n=$2
  local tree=$scratch/$n/tree build=$scratch/$n/build
  mkdir -p "$tree"
  git -C "$source_dir" ls-files -z | (cd "$source_dir" && tar --null -T - -cf -) | tar -xf - -C "$tree"
  local base=${file##*/} stem ext
  stem=${base%.*}
  ext=${base##*.}
  mv "$tree/$file" "$tree/${file%/*}/${stem}_renamed.$ext"
  local log=$scratch/$n/log configuration=0
  for options in "" \
      "-DQRX_FUZZ=ON -DQRX_BUILD_TESTS=OFF -DQRX_BUILD_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++" \
      "-DEMSCRIPTEN=1 -DQRX_WEB_PREFIX=$scratch/web_prefix"; do
    configuration=$((configuration + 1))
    rm -rf "$build"
    # shellcheck disable=SC2086
    if cmake -S "$tree" -B "$build" $options > "$log" 2>&1; then
      continue  # this configuration does not build the file
    fi
    if grep -q -F "$base" "$log"; then
      rm -rf "$scratch/$n"
      return 0
    fi
    echo "renamed_source: configure $configuration failed with $file renamed but did not name it:" >&2
    cat "$log" >&2
    return 1
  done
  echo "renamed_source: every configuration went on with $file renamed" >&2
  return 1
}
export -f try_one
export source_dir scratch

n=0
for file in "${files[@]}"; do
  n=$((n + 1))
  printf '%s\0%s\0' "$file" "$n"
done | xargs -0 -n 2 -P "$jobs" bash -c 'try_one "$0" "$1"'
echo "renamed_source: ${#files[@]} files, each stops configure naming itself"
