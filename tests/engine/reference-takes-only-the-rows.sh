#!/usr/bin/env bash
# The plain engine can only catch a fault of the engine's in what it works
# out on its own.  So of the engine it may use nothing but the parameter
# rows and the table of modes (their names, in the order of the Mode
# choice): any other engine function or object its code reaches (a
# coefficient formula, the parameter slots, the control step) would make it
# share what it is there to check.  This reads what its objects need from
# outside themselves and refuses every name of the engine's but those; and
# since a function written in an engine header would be compiled into the
# plain engine's own objects, where no symbol shows it, only the one header
# that names what is shared may include the engine's.
#
#   reference-takes-only-the-rows.sh NM SOURCE_DIR OBJECT...
set -euo pipefail

nm_tool="$1"
source_dir="$2"
shift 2

includes="$(grep -rn --include='*.h' --include='*.cpp' -E '#include +"engine/' "$source_dir" \
            | grep -v '/SharedWithTheEngine.h:' || true)"
if [ -n "$includes" ]; then
    echo "only SharedWithTheEngine.h may include the engine's headers:" >&2
    echo "$includes" | sed 's/^/    /' >&2
    exit 1
fi

if [ "$#" -eq 0 ]; then
    echo "no objects of the plain engine among the arguments" >&2
    exit 1
fi

allowed='^kestrune::(parameterTable|modeTable|numModes)$'

# Demangled names of every symbol an object uses but does not define;
# ours are the ones in namespace kestrune outside kestrune::reference.
taken="$("$nm_tool" --undefined-only --demangle "$@" | awk 'NF >= 2 { $1 = ""; sub (/^ /, ""); print }' \
         | grep -E '^kestrune::' | grep -vE '^kestrune::reference::' | sort -u || true)"

if [ -z "$(echo "$taken" | grep -E "$allowed" || true)" ]; then
    echo "the plain engine takes neither the parameter rows nor the modes: is this its library?" >&2
    exit 1
fi

shared="$(echo "$taken" | grep -vE "$allowed" || true)"
if [ -n "$shared" ]; then
    echo "the plain engine uses the engine's own code, which it must work out for itself:" >&2
    echo "$shared" | sed 's/^/    /' >&2
    exit 1
fi
echo "the plain engine takes only: $(echo "$taken" | tr '\n' ' ')"
