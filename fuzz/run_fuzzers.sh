#!/usr/bin/env bash
# Seeds the corpora and runs every fuzz target at once, one process each,
# for SECONDS seconds; fails when any target reports a finding.
#   run_fuzzers.sh BUILD_DIR ISSUE_DIR QRX SECONDS [TARGET...]
# Corpora grow in BUILD_DIR/fuzz/corpus/<target>/, findings (the input that
# failed) land in BUILD_DIR/fuzz/findings/<target>/, and each target's log in
# BUILD_DIR/fuzz/logs/<target>.log.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?build folder} issue=${2:?issue folder} qrx=${3:?qrx tool} seconds=${4:?seconds}
shift 4
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(archive pcx jpeg layout settings)
out=$build/fuzz
mkdir -p "$out/logs"
bash "$here/seed_corpora.sh" "$out/corpus" "$issue" "$qrx" "$here/.." || exit 1

# The targets' files, in memory when /dev/shm exists; a target that dies on
# a finding cannot remove its own folder, so the run removes them all.
tmp_base=/tmp
[ -d /dev/shm ] && tmp_base=/dev/shm
export QRX_FUZZ_TMP=$(mktemp -d "$tmp_base/qrx-fuzz-run-XXXXXX")
trap 'rm -rf "$QRX_FUZZ_TMP"' EXIT

pids=()
for t in "${targets[@]}"; do
    mkdir -p "$out/findings/$t"
    # Readers print the libraries' messages for every bad input: the
    # target's own output is closed (reports of findings still come).
    "$out/fuzz_$t" "$out/corpus/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$out/findings/$t/" \
        > "$out/logs/$t.log" 2>&1 &
    pids+=($!)
done

fail=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    wait "${pids[$i]}"
    status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$t.log")
    if [ "$status" -eq 0 ]; then
        echo "fuzz_$t: ${runs:-?} runs, no finding"
    else
        echo "fuzz_$t: FINDING (status $status), see $out/logs/$t.log and $out/findings/$t/"
        grep -m 3 -E 'ERROR|SUMMARY|check failed' "$out/logs/$t.log" | sed 's/^/    /'
        fail=1
    fi
done
exit $fail
