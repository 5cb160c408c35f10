#!/usr/bin/env bash
# Quick start: set up, build and run the whole test suite.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/tools/setup.sh"
cd "$top/build"
ctest --output-on-failure -j "$(nproc)" "$@"
