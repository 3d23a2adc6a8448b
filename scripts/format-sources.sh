#!/usr/bin/env bash
# Formats our own C++ sources with clang-format and the settings in
# .clang-format (clang-format 14, Debian's clang-format package):
#
#   scripts/format-sources.sh            rewrites every source that is not
#                                        formatted so
#   scripts/format-sources.sh --check    changes nothing; names each place that
#                                        is not formatted so and exits 1 if
#                                        there is one
#
# Our own sources are the C++ files git tracks (*.cpp, *.h); the framework
# comes from Debian and is not ours to format.  Needs a git checkout.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
kestrune_answer_help "$@"

check=false
case "${1:-}" in
    "") ;;
    --check) check=true ;;
    *) kestrune_fail "unknown option '$1' (scripts/format-sources.sh [--check])" ;;
esac
[ "$#" -le 1 ] || kestrune_fail "one option at most (scripts/format-sources.sh [--check])"

formatter="${KESTRUNE_CLANG_FORMAT:-clang-format-14}"
command -v "$formatter" > /dev/null || kestrune_fail "$formatter is missing: install clang-format (scripts/install-deps.sh)"
[ -f "$root/.clang-format" ] || kestrune_fail "$root/.clang-format is missing"

sources=()
mapfile -t sources < <(git -C "$root" ls-files -- '*.cpp' '*.h')
[ "${#sources[@]}" -gt 0 ] || kestrune_fail "git lists no C++ source in $root"

cd "$root"
if $check; then
    # --dry-run -Werror: every place clang-format would change is reported
    # as an error, and the status says whether there was one.
    if ! printf '%s\0' "${sources[@]}" | xargs -0 -n 50 "$formatter" --style=file --dry-run -Werror; then
        kestrune_fail "the places above are not formatted as .clang-format says (scripts/format-sources.sh formats them)"
    fi
    echo "format-sources: ${#sources[@]} sources formatted as .clang-format says"
else
    printf '%s\0' "${sources[@]}" | xargs -0 -n 50 "$formatter" --style=file -i
fi
