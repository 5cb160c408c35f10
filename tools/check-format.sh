#!/usr/bin/env bash
# Format gate: fails if any of the project's C++ files differs from what
# clang-format (the project's .clang-format) makes of it. Lists the files and
# the command that fixes them. Run by tools/test.sh.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
clang_format="${CLANG_FORMAT:-clang-format}"
command -v "$clang_format" >/dev/null || { echo "check-format: $clang_format not found" >&2; exit 1; }

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard \
    -- '*.cpp' '*.hpp' '*.h' '*.cc')
else
  mapfile -d '' files < <(find app engine game tests bench -type f \
    \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cc' \) -print0)
fi

# One clang-format a file, many at once; each names its file on its own
# line if it would change it (one short write, so lines never interleave).
export clang_format
mapfile -t bad < <(printf '%s\0' "${files[@]}" |
  xargs -0 -r -n 1 -P "$(nproc)" sh -c \
    '[ ! -f "$1" ] || "$clang_format" --dry-run -Werror "$1" >/dev/null 2>&1 || echo "$1"' _ |
  sort)

if [ ${#bad[@]} -gt 0 ]; then
  echo "check-format: ${#bad[@]} of ${#files[@]} C++ file(s) need clang-format:" >&2
  printf '  %s\n' "${bad[@]}" >&2
  echo "fix with: $clang_format -i ${bad[*]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} C++ files formatted"
