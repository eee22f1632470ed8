#!/bin/bash
# Builds every fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer; the whole game instrumented) into build-fuzz/
# and runs each for a bounded time.
#   fuzz/run.sh build                  builds only
#   fuzz/run.sh [SECONDS] [TARGET...]  (default 60 s per target, every target)
# FUZZ_RUNS=N also stops a target after N inputs; FUZZ_JOBS=N runs N targets
# side by side (default 1). Findings are written to
# build-fuzz/findings/<target>/; corpora grow in build-fuzz/corpus/<target>/,
# seeded from fuzz/seeds/<target>/; each run's log is build-fuzz/<target>.log.
# Not part of CI.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build="$root/build-fuzz"
jobs=${FUZZ_JOBS:-1}

# The build needs what the plain build needs (the lab report's npm packages
# among them), so a fresh clone builds the fuzzers with this one command.
"$root/scripts/setup.sh"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build/build.ninja" ]; then
    # Clang 14 cannot compile the coroutines with the check of indirect
    # calls' function types among the others ("Cannot represent a difference
    # across sections"), so that one check is left out. Assertions stay on.
    flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function"
    flags+=" -fno-sanitize-recover=undefined"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Fuzz \
        -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" -DCOIN_BUILD_FUZZ=ON \
        -DCOIN_BUILD_TESTS=OFF -DCOIN_BUILD_BENCH=OFF -DCOIN_WERROR=OFF \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_CXX_FLAGS_FUZZ="-O1 -g" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
# The build runs tools of its own (the resource encipherer): leaks at their
# exit are not findings.
ASAN_OPTIONS=detect_leaks=0 cmake --build "$build" --target fuzz -j"${FUZZ_BUILD_JOBS:-$(nproc)}"

[ "${1:-}" = build ] && exit 0
seconds=${1:-60}
[ $# -gt 0 ] && shift
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for src in "$here"/fuzz_*.cpp; do
        names+=("$(basename "$src" .cpp)")
    done
fi

runs=()
[ -n "${FUZZ_RUNS:-}" ] && runs=(-runs="$FUZZ_RUNS")

# One target: prints its closing figures, or FAILED; exit status 1 on a finding.
one() {
    local name=$1 exe="$build/$1"
    local corpus="$build/corpus/$name" findings="$build/findings/$name"
    mkdir -p "$corpus" "$findings"
    if [ -d "$here/seeds/$name" ]; then
        cp -n "$here/seeds/$name"/* "$corpus"/ 2>/dev/null || true
    fi
    local dict=()
    [ -f "$here/dicts/$name.dict" ] && dict=(-dict="$here/dicts/$name.dict")
    if ! "$exe" -max_total_time="$seconds" "${runs[@]}" "${dict[@]}" -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" \
        >"$build/$name.log" 2>&1; then
        echo "== $name: FAILED: see $build/$name.log and $findings/"
        return 1
    fi
    local done_runs speed
    done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$name.log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$build/$name.log")
    echo "== $name: $done_runs runs, $speed/s, corpus $(ls "$corpus" | wc -l) files"
}

status=0
for name in "${names[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || status=1
    done
    one "$name" &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do
    wait -n || status=1
done
exit $status
