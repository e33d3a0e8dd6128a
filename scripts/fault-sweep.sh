#!/usr/bin/env bash
# The full fault sweep: every road of the program that writes files (the project save, the options, the copies of
# the root, the derived tables, the exports, the print, the imports into table sets, the first start), run on the
# release program under strace as an ordinary user on a read-only root, killed at each of its steps, and with each
# step's call failing with ENOSPC and with EACCES/EIO; after each the next start checks what the road left. The
# sample of it runs in `make test` as the suite FaultSweep.*. Writes the result to fault-sweep.txt (or $1).
# JOBS runs that many programs at once (3 by default); ROADS="project save,PDF print" sweeps only those roads,
# STEPS=".Demo.mpr" only the calls that name that, FAULTS="kill,ENOSPC" only those faults (EACCES for the refusals).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
report="$(realpath -m "${1:-fault-sweep.txt}")"
jobs="${JOBS:-3}"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORDA_TESTS=OFF >/dev/null
cmake --build "$root/build/release" -j 2 --target quorda mevrapanel
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORDA_SANITIZE=ON \
    -DQUORDA_BENCH=OFF >/dev/null
cmake --build "$root/build/test" -j 2 --target app_tests
: > "$report"
cd "$root/build/test"
status=0
QT_QPA_PLATFORM=offscreen QUORDA_FAULT_SWEEP=full QUORDA_SWEEP_JOBS="$jobs" QUORDA_SWEEP_ROADS="${ROADS:-}" \
    QUORDA_SWEEP_STEPS="${STEPS:-}" QUORDA_SWEEP_FAULTS="${FAULTS:-}" \
    QUORDA_SWEEP_PROGRAM="$root/build/release/bin" QUORDA_SWEEP_REPORT="$report" \
    ASAN_OPTIONS=detect_leaks=0 ./bin/app_tests --gtest_filter='FaultSweep.*:-FaultSweep.AWriter*' || status=$?
echo "fault sweep: status $status, result in $report"
exit "$status"
