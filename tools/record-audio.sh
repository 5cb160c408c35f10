#!/usr/bin/env bash
# Records stage 1's first 30 seconds of sound, headless through the game's
# mixer, into docs/stage1-first-30s.wav (the scenario docs/stage1-audio.txt
# plays them: the objective panel, the intro, the first steps). Build first
# (./tools/setup.sh).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
build/prankhouse --headless --store :memory: --log-level warn --scenario docs/stage1-audio.txt \
  --record-audio docs/stage1-first-30s.wav --seconds 30
echo "wrote docs/stage1-first-30s.wav"
