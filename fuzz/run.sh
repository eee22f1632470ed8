#!/bin/sh
# Builds every fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for a bounded time.
#   fuzz/run.sh [SECONDS]    (default 60 per target)
# Findings are written to build-fuzz/findings/<target>/; corpora grow in
# build-fuzz/corpus/<target>/. Not part of CI.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build="$root/build-fuzz"
seconds=${1:-60}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"$(nproc)"

status=0
for exe in "$build"/fuzz_*; do
    [ -x "$exe" ] || continue
    name=$(basename "$exe")
    corpus="$build/corpus/$name"
    findings="$build/findings/$name"
    mkdir -p "$corpus" "$findings"
    if [ -d "$here/seeds/$name" ]; then
        cp -n "$here/seeds/$name"/* "$corpus"/ 2>/dev/null || true
    fi
    echo "== $name ($seconds s)"
    if ! "$exe" -max_total_time="$seconds" -max_len=65536 -artifact_prefix="$findings/" \
        "$corpus" >"$build/$name.log" 2>&1; then
        echo "   FAILED: see $build/$name.log and $findings/"
        status=1
    else
        tail -n 1 "$build/$name.log"
    fi
done
exit $status
