#!/bin/sh
# Copyright (C) 2026 The dravik developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds a fuzzer with clang and the address and undefined-behaviour
# sanitizers into BUILD_DIR, then runs it for SECONDS seconds (default 60) on
# its committed seed corpus. Exits non-zero on any crash, sanitizer report,
# leak or broken invariant; the failing input is kept in
# BUILD_DIR/fuzz-artifacts-TARGET/.
#
#   tests/fuzz/run_fuzz.sh BUILD_DIR [SECONDS] [TARGET]
#
# TARGET is graph (the default: the graph recorder, corpus/), matrix (the
# matrix recording mode, matrix_corpus/) or eval (recorded graphs evaluated
# under every kind, measure and precision, eval_corpus/).
#
# FUZZ_JOBS=N runs N worker processes (libFuzzer's -fork), for the longer
# runs that reach states a single minute misses. FUZZ_CORPUS=DIR keeps the
# inputs found in DIR, so that each run starts from what earlier runs
# found (by default they go to a scratch directory).
set -eu
build=${1:?usage: run_fuzz.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
target=${3:-graph}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
case "$target" in
  graph) seeds=$here/corpus ;;
  matrix | eval) seeds=$here/${target}_corpus ;;
  *) echo "run_fuzz: unknown target $target (graph, matrix or eval)" >&2; exit 2 ;;
esac

flags="-g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DDRAVIK_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j4 --target "dravik_${target}_fuzz"

# New inputs found during the run go to FUZZ_CORPUS or a scratch
# directory, so the committed corpus stays as it is. Each target needs a
# directory of its own: their inputs mean different programs.
if [ -n "${FUZZ_CORPUS:-}" ]; then
  grown=$FUZZ_CORPUS
  mkdir -p "$grown"
else
  grown=$(mktemp -d)
  trap 'rm -rf "$grown"' EXIT
fi
fork=""
if [ -n "${FUZZ_JOBS:-}" ]; then
  # Workers that crash are reported at the end; the run goes on meanwhile,
  # so that one run finds every crash it can.
  fork="-fork=$FUZZ_JOBS -ignore_crashes=1"
fi
artifacts=$build/fuzz-artifacts-$target
rm -rf "$artifacts"
mkdir -p "$artifacts"
status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/tests/fuzz/dravik_${target}_fuzz" -max_total_time="$seconds" \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 $fork \
  -artifact_prefix="$artifacts/" "$grown" "$seeds" || status=$?
if [ -n "$(ls -A "$artifacts")" ]; then
  echo "run_fuzz: failing inputs in $artifacts/"
  ls "$artifacts/"
  exit 1
fi
exit "$status"
