#!/bin/sh
# Redraws the endings' contact sheets, docs/endings/stageN.png: each stage's
# scenario (docs/endings/stageN.txt) plays the stage, takes the exit and
# shoots four moments of the ending, which ph_contact_sheet puts side by
# side, each labelled with its second of the ending. Give stage numbers to
# redraw only those.
set -e
cd "$(dirname "$0")/.."
stages="${*:-1 2 3 4 5 6 7 8 9 10 11 12 13 14 15}"
for n in $stages; do
  scenario="docs/endings/stage$n.txt"
  xvfb-run -a -s "-screen 0 1280x720x24" build/prankhouse --store :memory: --quality low \
    --log-level warn --scenario "$scenario"
  # Each shot's second: the runs after the exit is taken, added up.
  set -- $(awk '/^call finishpoint.finishfun/ { on = 1; t = 0.05; next }
                on && /^run / { t += $2 }
                on && /^screenshot / { printf "%.1fs %s\n", t, $2 }' "$scenario")
  args=""
  while [ $# -gt 1 ]; do
    args="$args $1 $2"
    shift 2
  done
  # shellcheck disable=SC2086
  build/ph_contact_sheet "docs/endings/stage$n.png" 2 $args
  rm -f docs/endings/stage"$n"-[0-9].png
done
