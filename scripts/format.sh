#!/usr/bin/env bash
# Formats the C++ files it is given in place with the tree's .clang-format; files of
# other kinds are skipped. With --check it changes nothing and fails, naming each file
# that is not formatted. The habit before a commit: run it on the files changed, never
# on the whole tree.
# Usage: scripts/format.sh [--check] file...
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
check=0
if [[ "${1:-}" == "--check" ]]; then
    check=1
    shift
fi
if (($# == 0)); then
    echo "usage: scripts/format.sh [--check] file..." >&2
    exit 2
fi
command -v clang-format >/dev/null || "$root/scripts/install-deps.sh" clang-format
status=0
for file in "$@"; do
    case "$file" in
        *.h|*.hpp|*.cpp|*.cc|*.inl) ;;
        *) continue ;;
    esac
    if [[ ! -f "$file" ]]; then
        echo "format: no file $file" >&2
        status=2
        continue
    fi
    if ((check)); then
        if ! clang-format --style="file:$root/.clang-format" "$file" | cmp -s - "$file"; then
            echo "format: $file is not formatted"
            status=1
        fi
    else
        clang-format --style="file:$root/.clang-format" -i "$file"
    fi
done
exit "$status"
