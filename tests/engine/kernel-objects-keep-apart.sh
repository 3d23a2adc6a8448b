#!/usr/bin/env bash
# Each vector unit's kernels are compiled with that unit's instructions
# allowed.  Any code such an object defines for others to link would be a
# way for those instructions to reach a processor that lacks them: of an
# inline function that several objects define, the linker keeps one copy,
# and it may be the AVX-512 one that an SSE2-only processor then runs.  So
# the kernel objects must define no code visible outside themselves; their
# one exported symbol is their table of functions, which is data.
#
#   kernel-objects-keep-apart.sh NM OBJECT...
#
# Objects other than Kernels<Unit>.cpp.o are passed over; finding none of
# those is a failure too.
set -euo pipefail

nm_tool="$1"
shift

checked=0
status=0
for object in "$@"; do
    case "$(basename "$object")" in
        Kernels*.cpp.o | Kernels*.cpp.obj) ;;
        *) continue ;;
    esac
    checked=$((checked + 1))

    # Lines of GNU nm and llvm-nm alike read "address type name"; T is code
    # in the text section, W and w weak code (inline functions, templates).
    exported="$("$nm_tool" --defined-only "$object" | awk '$2 ~ /^[TWw]$/ { print $3 }')"
    if [ -n "$exported" ]; then
        echo "$(basename "$object") defines code for other objects to link:" >&2
        echo "$exported" | sed 's/^/    /' >&2
        status=1
    fi
done

if [ "$checked" -eq 0 ]; then
    echo "no kernel objects among the arguments" >&2
    exit 1
fi
echo "checked $checked kernel objects"
exit "$status"
