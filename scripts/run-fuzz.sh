#!/usr/bin/env bash
# Runs the fuzz targets built by `make build-fuzz`: each for a set time on one core, a few at a time.
#   run-fuzz.sh <build folder> <seconds per target> <targets at a time> [target names...]
# Each target's corpus grows in <build>/fuzz-corpus/<target>, started from the written seeds
# (<build>/fuzz-seeds/<target>) and the hand-written ones (fuzz/seeds/<target>). A fault leaves its input in
# <build>/fuzz-artifacts/<target>/; minimise it (fuzz_<target> -minimize_crash=1 <input>) and keep it in
# fuzz/regressions/<target>/, where `make test` replays it. The last line of each log gives the executions.
set -uo pipefail

build=$(cd "${1:?build folder}" && pwd)
seconds=${2:-60}
jobs=${3:-2}
shift 3 || shift $#
source_dir=$(cd "$(dirname "$0")/.." && pwd)

targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
    for fuzzer in "$build"/bin/fuzz_*; do
        name=$(basename "$fuzzer")
        name=${name#fuzz_}
        [ "$name" = seeds ] || targets+=("$name")
    done
fi

run_one() {
    local name=$1
    local corpus="$build/fuzz-corpus/$name"
    local artifacts="$build/fuzz-artifacts/$name"
    local work="$build/fuzz-work/$name"
    mkdir -p "$corpus" "$artifacts" "$work"
    local seeds=()
    for folder in "$build/fuzz-seeds/$name" "$source_dir/fuzz/seeds/$name" "$source_dir/fuzz/regressions/$name"; do
        [ -d "$folder" ] && seeds+=("$folder")
    done
    # The scripts a fuzzer writes may name files: it works in a folder of its own.
    (cd "$work" && ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
        "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}" >"$build/fuzz-$name.log" 2>&1)
    local status=$?
    local runs
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-$name.log" | grep -o '[0-9]*$')
    if [ $status -eq 0 ]; then
        echo "fuzz $name: ${runs:-?} executions, nothing found"
    else
        echo "fuzz $name: FAULT after ${runs:-?} executions (see $build/fuzz-$name.log, input in $artifacts)"
    fi
    return $status
}

failed=0
running=0
for name in "${targets[@]}"; do
    run_one "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
exit $failed
