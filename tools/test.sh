#!/usr/bin/env bash
# Quick start: set up, build and run the whole test suite, the format and
# clang-tidy gates, then the same suite again under the address and
# undefined-behaviour sanitizers (PH_SKIP_SANITIZERS=1 skips that second run;
# PH_SKIP_GATES=1 skips the two gates). With clang present, each fuzz target
# runs PH_FUZZ_SECONDS (default 10) on its corpus (PH_SKIP_FUZZ=1 skips them).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/tools/setup.sh"
cd "$top/build"
ctest --output-on-failure -j "$(nproc)" "$@"

# Each fuzz target a few seconds on its corpus (tools/fuzz runs them long).
if [ "${PH_SKIP_FUZZ:-0}" != "1" ] && command -v clang++ >/dev/null; then
  for target in scene_loader scenario store; do
    FUZZ_JOBS="${FUZZ_JOBS:-$(nproc)}" "$top/tools/fuzz" "$target" "${PH_FUZZ_SECONDS:-10}"
  done
fi

if [ "${PH_SKIP_GATES:-0}" != "1" ]; then
  # Both gates run, so one CI run shows what each of them finds.
  gates=0
  "$top/tools/check-format.sh" || gates=1
  "$top/tools/tidy.sh" || gates=1
  if [ "$gates" -ne 0 ]; then
    echo "test: the format or the tidy gate failed (above)" >&2
    exit 1
  fi
fi

if [ "${PH_SKIP_SANITIZERS:-0}" != "1" ]; then
  echo "test: running the suite again with sanitizers (build-sanitize/)"
  cd "$top"
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPH_SANITIZE=ON -DPH_WERROR=ON \
    -DPH_BUILD_BENCH=OFF >/dev/null
  cmake --build build-sanitize -j "$(nproc)"
  cd build-sanitize
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$(nproc)" "$@"
fi
