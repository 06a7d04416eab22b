#!/usr/bin/env bash
# Seeds the fuzz targets' corpora from issue six's generated content:
#   seed_corpora.sh CORPUS_DIR ISSUE_DIR QRX SOURCE_DIR [STARTUP_SEED_MAKER]
# CORPUS_DIR/<target>/ gets the seeds (named seed-*, replaced on every run;
# whatever the fuzzers added stays). ISSUE_DIR holds quorlix6.qrx, QRX is the
# issue maker's tool, SOURCE_DIR the source tree (for the articles),
# STARTUP_SEED_MAKER the program that writes the start-up target's small
# archive. Parts
# that are missing are skipped with a note, so a fresh tree still fuzzes.
set -euo pipefail
corpus=${1:?corpus folder} issue=${2:?issue folder} qrx=${3:?qrx tool} source=${4:?source tree} seed_maker=${5:-}
archive=$issue/quorlix6.qrx
corpus=$(realpath -m "$corpus") qrx=$(realpath -m "$qrx")

for t in archive pcx jpeg layout settings startup; do
    mkdir -p "$corpus/$t"
    rm -f "$corpus/$t"/seed-*
done

# le16 N: two bytes, little-endian, as printf escapes.
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)); }

# A PCX seed: the target's 5-byte prefix (width - 1, height - 1, choice)
# in front of the entry.
pcx_seed() {  # entry file, width, height, choice, seed name
    { printf "$(le16 $(($2 - 1)))$(le16 $(($3 - 1)))\\x$(printf %02x "$4")"; cat "$1"; } > "$corpus/pcx/seed-$5"
}

if [ -f "$archive" ] && [ -x "$qrx" ]; then
    entries=$(mktemp -d)
    trap 'rm -rf "$entries"' EXIT
    "$qrx" list "$archive" | awk '{ print $1 }' > "$entries/names"
    while read -r name; do
        "$qrx" extract "$archive" "$name" "$entries/$name" >/dev/null
    done < "$entries/names"

    cp "$archive" "$corpus/archive/seed-quorlix6.qrx"
    # Small archives, so that most mutations land in the directory.
    (cd "$entries" && "$qrx" pack "$corpus/archive/seed-small.qrx" dot.pcx editor.txt >/dev/null)
    (cd "$entries" && "$qrx" pack "$corpus/archive/seed-one.qrx" font3.pcx >/dev/null)

    # The PCX entries at the sizes the viewer asks for; the intro's picture
    # into a buffer without slack, the font sheet also cut into fonts.
    pcx_seed "$entries/font3.pcx" 320 240 $((0x90)) font3
    pcx_seed "$entries/knark.pcx" 320 200 $((0x01)) knark
    pcx_seed "$entries/scroll.pcx" 80 5 $((0x40)) scroll
    pcx_seed "$entries/dot.pcx" 4 3 $((0x00)) dot

    for f in "$entries"/*.jpg; do cp "$f" "$corpus/jpeg/seed-$(basename "$f")"; done
    # The articles as the archive holds them (Latin-1, CR LF).
    for f in "$entries"/*.txt; do cp "$f" "$corpus/layout/seed-$(basename "$f")"; done
else
    echo "seed_corpora: no issue archive at $archive (or no $qrx); seeding articles and settings only" >&2
fi

if [ -n "$seed_maker" ] && [ -x "$seed_maker" ]; then
    "$seed_maker" "$corpus/startup/seed-small.qrx"
fi

# The articles' sources (UTF-8, LF line ends) reach other paths of the mark-up.
for f in "$source"/issue/articles/*.txt; do cp "$f" "$corpus/layout/seed-src-$(basename "$f")"; done

# Settings files: the defaults, "NO SOUND" with VSync and Background, no
# choice (-1), short files, a long one, an option byte of 2.
i=0
for bytes in '\x00\x00\x00\x00\x00\x00\x00' '\x03\x00\x00\x00\x01\x00\x01' '\xff\xff\xff\xff\x00\x00\x00' \
             '\x01\x00' '\x02\x00\x00\x00\x01' '\x00\x00\x00\x00\x01\x01\x01\x07' '\x00\x00\x00\x00\x02\x00\x00' ''; do
    printf "$bytes" > "$corpus/settings/seed-$i"
    i=$((i + 1))
done
