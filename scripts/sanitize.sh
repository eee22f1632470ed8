#!/usr/bin/env bash
# The sanitizer pass. Builds every test (and the programs the tests start)
# with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and
# runs them; builds the threaded ones (the store's writer, the HTTP client,
# the lab's runner, with the game the runner starts) with ThreadSanitizer
# into build-tsan/ and runs them. Fails on any sanitizer report, whether in
# a test or in a process a test started: every report goes to a file under
# build-*/sanitizer-reports/, which must stay empty.
#   scripts/sanitize.sh [asan] [tsan]      (default both)
# SANITIZE_JOBS=N build and test jobs (default: every core). The long soak
# runs (HeadlessRunLong.*) are left to the plain suite; SANITIZE_EXCLUDE
# replaces that ctest -E pattern.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs=${SANITIZE_JOBS:-$(nproc)}
exclude=${SANITIZE_EXCLUDE:-HeadlessRunLong\.}
passes=("$@")
[ ${#passes[@]} -eq 0 ] && passes=(asan tsan)

"$root/scripts/setup.sh"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# configure DIR FLAGS: a build of its own; warnings are the plain build's business.
configure() {
    local dir=$1 flags=$2
    [ -f "$dir/build.ninja" ] && return
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize "${launcher[@]}" \
        -DCMAKE_CXX_FLAGS="$flags -fno-omit-frame-pointer" \
        -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -g" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
        -DCOIN_BUILD_BENCH=OFF -DCOIN_WERROR=OFF >/dev/null
}

# keep_libraries DIR: a library that turns dlclose into nothing. The GL driver
# and SDL unload libraries before the leak check runs, and a leak inside one
# would then have no name for its suppression to match.
keep_libraries() {
    printf 'extern "C" int dlclose(void*) { return 0; }\n' >"$1/keep-libraries.cpp"
    c++ -shared -fPIC -O1 -o "$1/keep-libraries.so" "$1/keep-libraries.cpp"
}

# run DIR [PRELOAD] [|MORE_EXCLUDED]: runs the built tests; 1 when a test
# failed or anything was reported.
run() {
    local dir=$1 preload=${2:-} reports=$1/sanitizer-reports status=0
    rm -rf "$reports"
    mkdir -p "$reports"
    # A report ends the process that has it with a failure, and is kept in a
    # file named after the sanitizer and the process. Leaks inside system
    # libraries are suppressed (scripts/lsan.supp).
    LD_PRELOAD="$preload" \
    ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:verify_asan_link_order=0:log_path=$reports/asan" \
    LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan" \
    TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:log_path=$reports/tsan" \
        ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" -E "$exclude|_NOT_BUILT${3:-}" ||
        status=1
    if [ -n "$(ls -A "$reports")" ]; then
        echo "sanitize: reports in $reports:" >&2
        for f in "$reports"/*; do
            echo "---- $f" >&2
            head -n 60 "$f" >&2
        done
        status=1
    fi
    return $status
}

status=0
for pass in "${passes[@]}"; do
    case $pass in
    asan)
        dir="$root/build-asan"
        configure "$dir" "-fsanitize=address,undefined -fno-sanitize-recover=undefined"
        # The build runs tools of its own; what they leak at exit is no test's.
        ASAN_OPTIONS=detect_leaks=0 cmake --build "$dir" --parallel "$jobs"
        keep_libraries "$dir"
        preload="$dir/keep-libraries.so"
        more=
        ;;
    tsan)
        dir="$root/build-tsan"
        configure "$dir" "-fsanitize=thread"
        cmake --build "$dir" --parallel "$jobs" --target test_engine_store test_engine_net \
            test_lab coinpusher coinpusher-lab coinpusher-lab-report
        preload=
        # The browser tests drive the web build, which this pass does not
        # build, and their native probe is not among its targets.
        more="|^WebGame\\.|^WebBuild\\."
        ;;
    *)
        echo "usage: $0 [asan] [tsan]" >&2
        exit 2
        ;;
    esac
    echo "== sanitize: $pass"
    run "$dir" "$preload" "$more" || status=1
done
[ $status -eq 0 ] && echo "sanitize: no reports"
exit $status
