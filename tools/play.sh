#!/usr/bin/env bash
# Quick start: set up, build and start the game.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/tools/setup.sh"
exec "$top/build/prankhouse" "$@"
