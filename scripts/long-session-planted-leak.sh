#!/usr/bin/env bash
# Proves the long-session benchmark catches a leak: it preloads a small library that keeps 4 KiB of every 4000th
# allocation of the program under test and expects the benchmark to miss its goal (status 1). A benchmark that
# passes here would pass a real leak too. Needs the release build (`make build-release`).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bench="$root/build/release/bin/bench_long_session"
[ -x "$bench" ] || { echo "no $bench: run make build-release first" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/leak.c" <<'C'
#include <stddef.h>
#include <string.h>
extern void* __libc_malloc(size_t);
static unsigned long calls;
void* malloc(size_t size)
{
    if (++calls % 4000 == 0)
    {
        void* lost = __libc_malloc(4096);
        if (lost)
            memset(lost, 1, 4096);
    }
    return __libc_malloc(size);
}
C
cc -O2 -shared -fPIC -o "$work/leak.so" "$work/leak.c"
status=0
(cd "$(dirname "$bench")" && LD_PRELOAD="$work/leak.so" "$bench") || status=$?
if [ "$status" -eq 1 ]; then
    echo "planted leak caught: the long session missed its goal"
    exit 0
fi
echo "planted leak NOT caught: the long session ended with status $status" >&2
exit 1
