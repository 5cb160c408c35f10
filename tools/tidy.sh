#!/usr/bin/env bash
# Tidy gate: clang-tidy (the checks in .clang-tidy) over the project's own
# sources, compiled as build/compile_commands.json says; any finding fails.
# Run by tools/test.sh after the build. PH_TIDY_JOBS sets how many files run
# at once (default: all cores); PH_TIDY_BUILD another build tree. An argument
# narrows it to the files whose path matches that regex, e.g.
# `tools/tidy.sh engine/store/`.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
build="${PH_TIDY_BUILD:-$top/build}"
jobs="${PH_TIDY_JOBS:-$(nproc)}"
run_tidy="${RUN_CLANG_TIDY:-run-clang-tidy}"
files="^$top/(?=(app|engine|game|tests|bench)/)${1:+.*$1}"

command -v "$run_tidy" >/dev/null || { echo "tidy: $run_tidy not found (package clang-tidy)" >&2; exit 1; }
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: no $build/compile_commands.json; build first (tools/setup.sh)" >&2
  exit 1
fi

log="$build/tidy.log"
start=$(date +%s)
# The compile commands are GCC's; clang-tidy parses with clang, which does not
# know some of GCC's warning flags (e.g. -Wno-restrict).
status=0
"$run_tidy" -p "$build" -j "$jobs" -quiet -extra-arg=-Wno-unknown-warning-option \
  "$files" >"$log" 2>&1 || status=$?
seconds=$(( $(date +%s) - start ))
checked=$(grep -c -E '^clang-tidy.* -p=' "$log" || true)
if [ "$checked" -eq 0 ]; then
  echo "tidy: no file of $build/compile_commands.json matches ${1:-(app|engine|game|tests|bench)/}" >&2
  exit 1
fi

# clang-tidy reports each finding in a header once per file that includes it;
# keep the findings and their context, drop the per-file chatter.
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -v -E '^([0-9]+ warnings? (and [0-9]+ errors? )?generated\.|Suppressed [0-9]+ warnings|Use -header-filter=|clang-tidy-?[0-9]* .*-p=|Running clang-tidy|Enabled checks:|    [a-z]+-)' || true)
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$findings" >&2
  count=$(printf '%s\n' "$findings" | grep -E ': (warning|error): .*\[[a-z]' | sort -u | wc -l)
  echo "tidy: $count finding(s) in $checked file(s) (full log: $log; ${seconds}s with -j $jobs)" >&2
  exit 1
fi
echo "tidy: $checked files clean (${seconds}s with -j $jobs)"
