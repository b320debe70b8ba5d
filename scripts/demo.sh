#!/usr/bin/env bash
# The main job: install, build, and run the demo in Octave.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
octave-cli --no-gui --norc --quiet --eval \
  "addpath('build'); addpath('toolbox'); addpath('toolbox/examples'); dravik_demo"
