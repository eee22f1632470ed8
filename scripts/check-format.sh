#!/usr/bin/env bash
# Checks every tracked C++ file against .clang-format without changing it;
# fails with the list of files that differ and the command that formats them.
#   scripts/check-format.sh          check
#   scripts/check-format.sh --fix    format the files that differ
# CLANG_FORMAT names another clang-format (default: the one on PATH, which
# scripts/setup.sh installs). ./test runs this first; COIN_FORMAT_CHECK=0
# leaves it out.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
fix=0
case "${1:-}" in
  "") ;;
  --fix) fix=1 ;;
  *) echo "check-format: unknown argument: $1 (only --fix)" >&2; exit 2 ;;
esac
clang_format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "check-format: $clang_format is not installed; scripts/setup.sh installs it" >&2
  exit 2
fi

# The C++ sources and headers, by extension. The extension-less stand-ins for
# standard headers in web/compat (bit, charconv, coroutine) are left out:
# clang-format 14 pulls bit_cast's requires clause onto the declaration.
patterns=('*.cpp' '*.cc' '*.h' '*.hpp')
files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  while IFS= read -r -d '' f; do
    [ -f "$f" ] && files+=("$f")
  done < <(git ls-files -z -- "${patterns[@]}")
else
  # An unpacked copy without git: the same files, build trees left out.
  while IFS= read -r -d '' f; do
    files+=("${f#./}")
  done < <(find . \( -path './build*' -o -path '*/node_modules' -o -path './.git' \) -prune -o \
                -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' \) \
                -print0 | sort -z)
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: no C++ files found under $root" >&2
  exit 2
fi

if [ "$fix" = 1 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 100 -P "$(nproc)" "$clang_format" -i
  exit 0
fi

# One error line a file is enough to name it.
out="$(printf '%s\0' "${files[@]}" |
       xargs -0 -n 100 -P "$(nproc)" "$clang_format" --dry-run -Werror --ferror-limit=1 2>&1)" &&
  status=0 || status=$?
bad="$(printf '%s\n' "$out" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' |
       sort -u)"
if [ -n "$bad" ]; then
  mapfile -t badlist <<<"$bad"
  echo "check-format: ${#badlist[@]} file(s) differ from .clang-format:" >&2
  printf '  %s\n' "${badlist[@]}" >&2
  echo "Format them with:" >&2
  echo "  $clang_format -i ${badlist[*]@Q}" >&2
  echo "(or scripts/check-format.sh --fix)" >&2
  exit 1
fi
if [ "$status" != 0 ]; then
  # clang-format itself failed (a bad .clang-format, an unreadable file).
  printf '%s\n' "$out" >&2
  echo "check-format: $clang_format failed (exit $status)" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files match .clang-format" >&2
