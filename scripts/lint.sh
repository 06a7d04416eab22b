#!/usr/bin/env bash
# The tree's lint: formatting (clang-format, check only), a small agreed set
# of cppcheck checks, and no extern declarations in .cpp files (a .cpp reaches
# another file's globals through that file's header). Exits 1 on any finding.
#   lint.sh [TREE]   a git work tree, this one by default
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

status=0
mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')

echo "lint: clang-format (${#sources[@]} files)"
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "lint: files above are not formatted; run: clang-format -i FILE" >&2
  status=1
fi

echo "lint: cppcheck"
# Warnings, performance and portability everywhere but the browser layer,
# whose EM_JS blocks hold JavaScript (its C++ is compiled with every warning
# as an error by the browser build); functions nothing in the programs calls,
# over the programs' own sources (the few kept for the tests say so inline).
present() { for d in "$@"; do [ -d "$d" ] && echo "$d"; done; }
mapfile -t everywhere < <(present common viewer platform configurator tools tests bench fuzz)
mapfile -t programs < <(present common viewer platform/sdl configurator tools)
if [ ${#everywhere[@]} -gt 0 ] && ! cppcheck -q --std=c++20 --library=googletest \
    --enable=warning,performance,portability --inline-suppr --error-exitcode=1 -I . -j "$(nproc)" \
    -i platform/web "${everywhere[@]}"; then
  status=1
fi
if [ ${#programs[@]} -gt 0 ] && ! cppcheck -q --std=c++20 --enable=unusedFunction --inline-suppr \
    --error-exitcode=1 -I . "${programs[@]}"; then
  status=1
fi

echo "lint: extern declarations in .cpp files"
if git grep -n -E '^\s*extern\s' -- '*.cpp' | grep -v -E 'extern "C"'; then
  echo "lint: declare shared globals in the owning file's header, not with extern in a .cpp" >&2
  status=1
fi

exit $status
