#!/usr/bin/env bash
# Seeds the corpora and runs the fuzz targets, JOBS at a time (all at once
# by default), one process each, for SECONDS seconds; fails when any target
# reports a finding.
#   run_fuzzers.sh BUILD_DIR ISSUE_DIR QRX SECONDS [TARGET...]
# Environment: FUZZ_JOBS (targets run at once).
# Each target reads the checked-in corpus fuzz/corpus/<target>/ and its
# working corpus BUILD_DIR/fuzz/corpus/<target>/ (seeds and what it finds).
# After a run without a finding the two are minimised together (libFuzzer's
# merge) back into fuzz/corpus/<target>/, which stays small enough to check
# in (inputs of at most 64 KB). Findings (the input that failed) land in BUILD_DIR/fuzz/findings/
# <target>/, each target's log in BUILD_DIR/fuzz/logs/<target>.log. The
# summary line gives each target's executions and the edges its corpus
# covers out of all instrumented edges.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?build folder} issue=${2:?issue folder} qrx=${3:?qrx tool} seconds=${4:?seconds}
shift 4
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(archive pcx jpeg layout settings startup)
jobs=${FUZZ_JOBS:-${#targets[@]}}
out=$(realpath -m "$build/fuzz")
kept=$here/corpus
mkdir -p "$out/logs"
bash "$here/seed_corpora.sh" "$out/corpus" "$issue" "$qrx" "$here/.." "$out/make_startup_seed" || exit 1

# The targets' files, in memory when /dev/shm exists; a target that dies on
# a finding cannot remove its own folder, so the run removes them all.
tmp_base=/tmp
[ -d /dev/shm ] && tmp_base=/dev/shm
export QRX_FUZZ_TMP=$(mktemp -d "$tmp_base/qrx-fuzz-run-XXXXXX")
trap 'rm -rf "$QRX_FUZZ_TMP"' EXIT

# One target: fuzz, then minimise into the checked-in corpus. The status
# (the fuzzer's) is left in logs/<target>.status.
run_target() {
    fuzz_target "$1"
    echo $? > "$out/logs/$1.status"
}

fuzz_target() {
    local t=$1 log=$out/logs/$1.log
    mkdir -p "$out/findings/$t" "$kept/$t"
    # Start-up runs the whole viewer on every input: its inputs are held to
    # the size of its small seed's mutants.
    local limit=()
    [ "$t" = startup ] && limit=(-max_len=65536)
    # Readers print the libraries' messages for every bad input: the
    # target's own output is closed (reports of findings still come).
    "$out/fuzz_$t" "$out/corpus/$t" "$kept/$t" "${limit[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$out/findings/$t/" > "$log" 2>&1
    local status=$?
    [ "$status" -eq 0 ] || return "$status"
    local merged=$out/merged/$t
    rm -rf "$merged" && mkdir -p "$merged"
    "$out/fuzz_$t" -merge=1 -close_fd_mask=3 -timeout=10 -rss_limit_mb=2048 "$merged" "$kept/$t" "$out/corpus/$t" \
        >> "$log" 2>&1 || return 1
    # Inputs over 64 KB are not kept: those are issue six's own files and
    # their mutants, and the seeds bring the originals back on every run.
    rm -f "$kept/$t"/*
    find "$merged" -type f -size -65k -exec cp {} "$kept/$t"/ \;
    # The coverage of the kept corpus, as the fuzzer counts it on loading.
    "$out/fuzz_$t" -runs=0 -close_fd_mask=3 "$kept/$t" > "$out/logs/$t.coverage" 2>&1
    return 0
}

for t in "${targets[@]}"; do
    rm -f "$out/logs/$t.status"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    run_target "$t" &
done
wait

fail=0
for t in "${targets[@]}"; do
    status=$(cat "$out/logs/$t.status" 2>/dev/null || echo 1)
    log=$out/logs/$t.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    if [ "$status" -eq 0 ]; then
        edges=$(grep -o 'INITED cov: [0-9]*' "$out/logs/$t.coverage" | grep -o '[0-9]*$')
        total=$(grep -o '([0-9]* inline 8-bit counters)' "$out/logs/$t.coverage" | grep -o '[0-9]*' | head -1)
        files=$(find "$kept/$t" -type f | wc -l)
        size=$(du -sk "$kept/$t" | cut -f1)
        echo "fuzz_$t: ${runs:-?} runs in ${seconds} s, no finding; corpus covers ${edges:-?} of ${total:-?} edges" \
             "(${files} files, ${size} KB in fuzz/corpus/$t)"
    else
        echo "fuzz_$t: FINDING (status $status), see $log and $out/findings/$t/"
        grep -m 3 -E 'ERROR|SUMMARY|check failed' "$log" | sed 's/^/    /'
        fail=1
    fi
done
exit $fail
