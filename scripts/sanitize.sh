#!/usr/bin/env bash
# Copyright (C) 2026 The dravik developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the modules and the unit tests with the address and
# undefined-behaviour sanitizers into BUILD_DIR, preloads the sanitizer
# runtime into octave-cli and runs the tests: the unit tests and every
# end-to-end test of tests/octave (which run the toolbox's file tests and
# its examples too). Fails on a failed test and on any sanitizer report,
# also one that did not fail its test (the reports are kept in
# BUILD_DIR/sanitizer-reports/).
#
#   scripts/sanitize.sh [BUILD_DIR]
#
# SANITIZE_EXCLUDE=REGEX leaves out the tests it matches (beside the fuzz
# run, the package test and the layer checks, which have runs of their own).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-sanitize}
jobs=${DRAVIK_JOBS:-6}
mkdir -p "$build"
build=$(cd "$build" && pwd)
reports="$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"

# GCC warns of maybe-uninitialized members inside the standard library's
# regex code in this build only (a known false positive with the
# sanitizers): kept as a warning here, an error in every other build.
flags="-g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined -Wno-error=maybe-uninitialized"
link="-fsanitize=address,undefined"

# octave-cli itself is not built with the sanitizers: the runtime is
# preloaded, and the module (linked against it) finds it in the process.
runtime="$(gcc -print-file-name=libasan.so):$(gcc -print-file-name=libubsan.so)"
cli="$build/octave-cli-sanitized"
cat > "$cli" <<WRAP
#!/bin/sh
LD_PRELOAD="$runtime" exec $(command -v octave-cli) "\$@"
WRAP
chmod +x "$cli"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link" \
  -DCMAKE_MODULE_LINKER_FLAGS="$link" -DOCTAVE_CLI="$cli" >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null

# Octave's own allocations are not the module's: leak checking is left to
# the unit tests' block counts and to valgrind. Every report goes to a file
# of its own. Each allocation keeps only the two innermost frames of where
# it was made and released: Octave allocates in every step of its
# interpreter, and recording the default 30 frames through Octave's own
# stack made the end-to-end tests many times slower (test_search_best: 26 s
# without the sanitizers, 104 s with 2 frames, more than 7 minutes with 8
# and with 30). A report still shows the whole stack of the access.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:malloc_context_size=2:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
status=0
exclude='^(fuzz\.|package\.|layers\.)'
if [ -n "${SANITIZE_EXCLUDE:-}" ]; then
  exclude="$exclude|${SANITIZE_EXCLUDE}"
fi
ctest --test-dir "$build" -j"$jobs" --output-on-failure -E "$exclude" ||
  status=$?

if compgen -G "$reports/*" >/dev/null; then
  echo "sanitize: sanitizer reports in $reports:"
  for f in "$reports"/*; do
    echo "== $f"
    head -40 "$f"
  done
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "sanitize: tests failed under the sanitizers"
  exit "$status"
fi
echo "sanitize: no sanitizer report; all tests passed"
