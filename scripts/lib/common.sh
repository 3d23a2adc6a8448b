# What every script in scripts/ shares, sourced at its top:
#
#   source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
#
# It sets root (the repository's root) and jobs (KESTRUNE_JOBS, or every
# core), and gives the functions below.  Build trees are configured in
# scripts/lib/build-trees.sh.

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
jobs="${KESTRUNE_JOBS:-$(nproc)}"

# Answers -h and --help with the comment at the top of the script that was
# run (its usage and what it does) and exits; does nothing otherwise:
#
#   kestrune_answer_help "$@"
kestrune_answer_help()
{
    case "${1:-}" in
        -h | --help) ;;
        *) return 0 ;;
    esac

    # The comment lines after the shebang, up to the first line of code.
    sed -n '2,/^[^#]/{/^#/!q;s/^# \{0,1\}//;p}' "$0"
    exit 0
}

# One line on stderr, named after the script, then exit status 1.
kestrune_fail()
{
    echo "$(basename "$0"): $*" >&2
    exit 1
}

# The release's version, from VERSION, the one place it is written.
kestrune_version()
{
    local version
    version="$(head -n 1 "$root/VERSION")"

    if [[ ! "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
        kestrune_fail "VERSION holds \"$version\", not MAJOR.MINOR.PATCH"
    fi

    echo "$version"
}
