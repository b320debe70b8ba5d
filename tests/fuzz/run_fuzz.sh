#!/bin/sh
# Builds the graph fuzzer with clang and the address and undefined-behaviour
# sanitizers into BUILD_DIR, then runs it for SECONDS seconds (default 60) on
# the committed seed corpus. Exits non-zero on any crash, sanitizer report,
# leak or broken graph invariant; the failing input is kept in
# BUILD_DIR/fuzz-artifacts/.
#
#   tests/fuzz/run_fuzz.sh BUILD_DIR [SECONDS]
set -eu
build=${1:?usage: run_fuzz.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

flags="-g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DDRAVIK_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j4 --target dravik_graph_fuzz

# New inputs found during the run go to a scratch directory, so the
# committed corpus stays as it is.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/fuzz-artifacts"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/tests/fuzz/dravik_graph_fuzz" -max_total_time="$seconds" \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$build/fuzz-artifacts/" "$scratch" "$here/corpus"
