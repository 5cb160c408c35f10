#!/bin/sh
# Redraws docs/teacher-*.png: the HUD's word for the teacher in each state and
# the game-over panel with its reason, under a virtual display.
set -e
cd "$(dirname "$0")/.."
for shot in calm suspicious chasing searching caught-panel; do
  xvfb-run -a -s "-screen 0 1280x720x24" build/prankhouse --store :memory: \
    --scenario "tools/teacher-shots/$shot.txt" --screenshot "docs/teacher-$shot.png"
done
