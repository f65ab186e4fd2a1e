#!/usr/bin/env bash
# Formats C++ files in place with the tree's .clang-format and the pinned clang-format 14;
# files of other kinds are skipped. Given no files it takes every tracked source of the
# tree. With --check it changes nothing and fails, naming each file that is not formatted
# (scripts/test.sh runs that on the whole tree before it builds).
# Usage: scripts/format.sh [--check] [file...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
check=0
if [[ "${1:-}" == "--check" ]]; then
    check=1
    shift
fi
formatter=clang-format-14
command -v "$formatter" >/dev/null || "$root/scripts/install-deps.sh" "$formatter"
files=()
if (($# == 0)); then
    mapfile -t files < <(git -C "$root" ls-files -- '*.h' '*.hpp' '*.cpp' '*.cc' '*.inl' | sed "s|^|$root/|")
else
    for file in "$@"; do
        case "$file" in
            *.h|*.hpp|*.cpp|*.cc|*.inl) ;;
            *) continue ;;
        esac
        if [[ ! -f "$file" ]]; then
            echo "format: no file $file" >&2
            exit 2
        fi
        files+=("$file")
    done
fi
((${#files[@]} > 0)) || exit 0
export formatter style="file:$root/.clang-format"
if ((check)); then
    # Each file that differs from its formatted text is named; the list fails the check.
    unformatted="$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 64 bash -c '
        for file; do
            "$formatter" --style="$style" "$file" | cmp -s - "$file" || echo "format: $file is not formatted"
        done' _)"
    if [[ -n "$unformatted" ]]; then
        echo "$unformatted" | sort
        echo "format: $(echo "$unformatted" | wc -l) files are not formatted: run scripts/format.sh on them" >&2
        exit 1
    fi
else
    printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 64 "$formatter" --style="$style" -i
fi
