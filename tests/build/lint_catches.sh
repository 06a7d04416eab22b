#!/usr/bin/env bash
# The lint passes on a small tidy tree and fails, naming the file, once a
# line in it is misformatted or a .cpp declares a global with extern.
#   lint_catches.sh SOURCE_TREE
set -euo pipefail
source_tree=$(cd "${1:?source tree}" && pwd)
lint=$source_tree/scripts/lint.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$work"
git init -q .
cp "$source_tree/.clang-format" .
mkdir -p viewer
cat > viewer/tidy.h <<'CPP'
#pragma once
#include <cstdint>

extern int32_t tidy_count;
int32_t tidy_next(int32_t step);
CPP
cat > viewer/tidy.cpp <<'CPP'
#include "viewer/tidy.h"

int32_t tidy_count = 0;

int32_t tidy_next(int32_t step) {
    tidy_count += step;
    return tidy_count;
}

int main() { return tidy_next(0); }
CPP
git add -A

fail() { echo "lint_catches: $*" >&2; exit 1; }

bash "$lint" . > clean.log 2>&1 || { cat clean.log; fail "the lint fails on a tidy tree"; }

sed -i 's/    tidy_count += step;/    tidy_count+=step;/' viewer/tidy.cpp
if bash "$lint" . > format.log 2>&1; then fail "a misformatted line passed the lint"; fi
grep -q 'viewer/tidy.cpp' format.log || { cat format.log; fail "the finding does not name viewer/tidy.cpp"; }
git checkout -q viewer/tidy.cpp

printf 'extern int32_t tidy_count;\n' > viewer/other.cpp
git add viewer/other.cpp
if bash "$lint" . > extern.log 2>&1; then fail "an extern declaration in a .cpp passed the lint"; fi
grep -q 'viewer/other.cpp' extern.log || { cat extern.log; fail "the finding does not name viewer/other.cpp"; }
echo "lint_catches: a misformatted line and an extern in a .cpp both fail the lint"
