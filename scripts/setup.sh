#!/usr/bin/env bash
# Installs the Debian packages dravik needs (when missing), then configures
# and builds it into build/. Sourced by the other scripts.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

DRAVIK_PACKAGES=(cmake g++ make octave liboctave-dev liblapack-dev
                 libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev clang
                 libclang-rt-14-dev gnuplot-nox)

missing=()
for p in "${DRAVIK_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
