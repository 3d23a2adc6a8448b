#!/usr/bin/env bash
# Builds the Windows installer from the Windows binaries and the factory
# presets (scripts/build-windows.sh runs it once the binaries are built):
#
#   scripts/installer/build-installer.sh DIST OUTFILE
#
# DIST holds VST2-x86/, VST2-x64/ and VST3/ as build-windows.sh lays them
# out. The factory presets are copied beside them for the time of the build,
# with factory-files.nsh, the lists of the presets and their folders that
# the installer walks to check, install, record and uninstall them one by
# one.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
kestrune_answer_help "$@"
dist="$(realpath "${1:?the folder of the Windows binaries}")"
outfile="$(realpath -m "${2:?the installer to write}")"
factory="$dist/Factory"
list="$dist/factory-files.nsh"
trap 'rm -rf "$factory" "$list"' EXIT

rm -rf "$factory"
cp -r "$root/presets/factory" "$factory"

# Windows paths below Factory, sorted: "Halls", "Halls\Concert Hall.kpreset".
below_factory()
{
    (cd "$factory" && find . -mindepth 1 "$@" -printf '%P\n') | LC_ALL=C sort | sed 's|/|\\|g'
}

# One macro per list, each inserting the macro it is given once for each
# line: !insertmacro FOR_EACH_FACTORY_PRESET SOME_MACRO.
list_macro()
{
    local name="$1"
    echo "!macro $name MACRO"
    while IFS= read -r line; do
        echo "    !insertmacro \${MACRO} \"$line\""
    done
    echo '!macroend'
}

{
    below_factory -type d | list_macro FOR_EACH_FACTORY_FOLDER
    below_factory -type d | LC_ALL=C sort -r | list_macro FOR_EACH_FACTORY_FOLDER_DEEPEST_FIRST
    below_factory -type f -name '*.kpreset' | list_macro FOR_EACH_FACTORY_PRESET
} > "$list"

makensis -V2 -DVERSION="$(kestrune_version)" -DDIST="$dist" -DOUTFILE="$outfile" "$root/scripts/installer/KestruneNebulastride.nsi"
