#!/usr/bin/env bash
# Every script the README tells a user to run works as it is typed there:
# it exists, has its run bit and a shebang (so that "scripts/x.sh" runs it
# without "bash" in front), parses (bash -n), and answers --help, run as
# the user would run it, with its usage.  The expensive ones are not run in
# full.  And the stages the README lists are the ones scripts/run-tests.sh
# runs, in the same order.
#
#   tests/readme-commands.sh SOURCE_DIR
set -euo pipefail

root="${1:?the source tree}"
readme="$root/README.md"
failures=0

fail()
{
    echo "readme-commands: $*" >&2
    failures=$((failures + 1))
}

# The commands, not the files under scripts/lib/ that the scripts source.
mapfile -t commands < <(grep -o 'scripts/[A-Za-z0-9_./-]*\.sh' "$readme" | grep -v '^scripts/lib/' | sort -u)
[ "${#commands[@]}" -gt 0 ] || fail "README.md names no scripts/ command"

for command in "${commands[@]}"; do
    script="$root/$command"

    if [ ! -f "$script" ]; then
        fail "$command: the README names it, but there is no such file"
        continue
    fi
    [ -x "$script" ] || fail "$command: no run bit, so '$command' as the README gives it fails with 'Permission denied'"
    [ "$(head -n 1 "$script")" = "#!/usr/bin/env bash" ] || fail "$command: its first line is not '#!/usr/bin/env bash'"
    bash -n "$script" || fail "$command: does not parse (bash -n)"

    if [ -x "$script" ]; then
        # Run from the source tree as a user types it, with no input to wait on.
        if ! usage="$(cd "$root" && "./$command" --help < /dev/null 2>&1)"; then
            fail "$command --help: exit status is not 0: $usage"
        elif [ -z "$usage" ]; then
            fail "$command --help: printed nothing"
        fi
    fi
done

# The stages: "`release`", "`package`", ... in the README's table of them,
# one row each, in run-tests.sh's order.
listed="$(sed -n '/^| Stage /,/^$/p' "$readme" | sed -n 's/^| `\([a-z0-9]*\)` .*/\1/p' | tr '\n' ' ')"
ran="$(cd "$root" && ./scripts/run-tests.sh --list | tr '\n' ' ')"
[ -n "$ran" ] || fail "scripts/run-tests.sh --list lists no stage"
[ "$listed" = "$ran" ] || fail "the README lists the stages '$listed', but scripts/run-tests.sh runs '$ran'"

# A stage that does not exist is refused at once, with one line on stderr
# and status 1, before anything is built.
status=0
refusal="$(cd "$root" && ./scripts/run-tests.sh release no-such-stage 2>&1 > /dev/null)" || status=$?
[ "$status" -eq 1 ] || fail "scripts/run-tests.sh release no-such-stage: exit status $status, not 1"
[ "$(printf '%s\n' "$refusal" | wc -l)" -eq 1 ] || fail "scripts/run-tests.sh no-such-stage: not one line: $refusal"

if [ "$failures" -gt 0 ]; then
    echo "readme-commands: $failures problem(s)" >&2
    exit 1
fi
echo "readme-commands: ${#commands[@]} scripts as the README gives them, and the stages, agree"
