#!/usr/bin/env bash
# Formats the project's C++ sources with .clang-format, or with --check only
# reports the files that differ (exit 1), as the test script does.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=(-i)
if [ "${1:-}" = "--check" ]; then mode=(--dry-run --Werror); fi

mapfile -t files < <(git ls-files -- '*.h' '*.cpp' | grep -v '^tests/layer_graph/')
if ! command -v clang-format >/dev/null; then
  echo "format: clang-format is not installed (scripts/setup.sh installs it)" >&2
  exit 1
fi
clang-format "${mode[@]}" "${files[@]}"
