#!/usr/bin/env bash
# Installs KestruneNebulastride from this folder, or removes what it
# installed:
#
#   ./install.sh                  for you:       ~/.lv2, ~/.vst3, ~/.vst, ~/.local
#   ./install.sh --system         for everyone:  /usr/local/lib/{lv2,vst3,vst}, /usr/local, /opt
#   ./install.sh --uninstall      removes what ./install.sh installed
#   ./install.sh --system --uninstall
#
# Where each part goes (for you / for everyone):
#   KestruneNebulastride.lv2     ~/.lv2                  /usr/local/lib/lv2
#   KestruneNebulastride.vst3    ~/.vst3                 /usr/local/lib/vst3
#   KestruneNebulastride.so      ~/.vst (VST 2)          /usr/local/lib/vst
#   kestrune-render              ~/.local/bin            /usr/local/bin
#   kestrune-render.1            ~/.local/share/man/man1 /usr/local/share/man/man1
#   factory presets, plug-in's own menu:
#                                ~/.config/Kestrune DSP, LLC/KestruneNebulastride/Presets/Factory
#                                                        /opt/Kestrune DSP, LLC/KestruneNebulastride/Presets/Factory
#   factory presets, VST3 hosts' menus:
#                                ~/.vst3/presets/Kestrune DSP, LLC/KestruneNebulastride
#                                                        /usr/local/share/vst3/presets/Kestrune DSP, LLC/KestruneNebulastride
#
# Every file and folder it creates is written down in a list (for you:
# ~/.local/share/kestrune-nebulastride/installed; for everyone: the same
# under /usr/local/share), and what stood in its place before (an older copy)
# is kept beside that list. --uninstall removes exactly what the list names,
# puts back what was there before, and removes the folders the install
# created once they are empty, so your own presets, which live in the same
# folders, stay. Installing again first undoes the earlier install.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
system=false
uninstall=false

for argument in "$@"; do
    case "$argument" in
        --system) system=true ;;
        --uninstall) uninstall=true ;;
        -h|--help) sed -n '2,/^set -euo/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "install.sh: unknown argument $argument (see --help)" >&2; exit 2 ;;
    esac
done

if $system; then
    if [ "$(id -u)" -ne 0 ]; then
        exec sudo "$0" "$@"
    fi
    plugins=/usr/local/lib
    lv2="$plugins/lv2" vst3="$plugins/vst3" vst="$plugins/vst"
    bin=/usr/local/bin man1=/usr/local/share/man/man1
    presets_base=/opt
    vst3_presets_base=/usr/local/share/vst3/presets
    state=/usr/local/share/kestrune-nebulastride
else
    lv2="$HOME/.lv2" vst3="$HOME/.vst3" vst="$HOME/.vst"
    bin="$HOME/.local/bin" man1="$HOME/.local/share/man/man1"
    presets_base="${XDG_CONFIG_HOME:-$HOME/.config}"
    vst3_presets_base="$HOME/.vst3/presets"
    state="$HOME/.local/share/kestrune-nebulastride"
fi
factory="$presets_base/Kestrune DSP, LLC/KestruneNebulastride/Presets/Factory"
vst3_presets="$vst3_presets_base/Kestrune DSP, LLC/KestruneNebulastride"
list="$state/installed"
kept="$state/replaced"

# The list holds one line per step, tab-separated, in the order taken:
#   folder  PATH            a folder the install created
#   kept    PATH  COPY      what stood at PATH, moved to COPY
#   item    PATH            a file or folder the install put at PATH
# Undoing walks it backwards.
record()
{
    printf '%s\t%s\t%s\n' "$1" "$2" "${3:-}" >> "$list"
}

# Creates a folder and the missing ones above it; each one made waits in
# new_folders until the list can take it.
new_folders=()
make_folder()
{
    local folder="$1"

    if [ ! -d "$folder" ]; then
        make_folder "$(dirname "$folder")"
        mkdir "$folder"
        new_folders+=("$folder")
    fi
}

record_new_folders()
{
    local folder
    for folder in "${new_folders[@]}"; do
        record folder "$folder"
    done
    new_folders=()
}

# Puts SOURCE at DESTINATION, keeping whatever stood there.
put()
{
    local source="$1" destination="$2"

    make_folder "$(dirname "$destination")"
    record_new_folders
    if [ -e "$destination" ] || [ -L "$destination" ]; then
        local copy
        copy="$kept/$(wc -l < "$list")"
        mv "$destination" "$copy"
        record kept "$destination" "$copy"
    fi
    cp -R "$source" "$destination"
    record item "$destination"
    echo "Installed $destination"
}

undo()
{
    [ -f "$list" ] || return 0

    local lines=()
    mapfile -t lines < "$list"
    rm -f "$list"

    local index kind path copy
    for (( index = ${#lines[@]} - 1; index >= 0; --index )); do
        IFS=$'\t' read -r kind path copy <<< "${lines[index]}"
        case "$kind" in
            item)   rm -rf -- "$path"; echo "Removed $path" ;;
            kept)   mv -- "$copy" "$path"; echo "Put back $path" ;;
            folder) rmdir -- "$path" 2> /dev/null || true ;;
        esac
    done
}

if $uninstall; then
    if [ ! -f "$list" ]; then
        echo "install.sh: nothing to remove: no install is listed in $list" >&2
        exit 1
    fi
    undo
    exit 0
fi

undo

# The list's own folders come first, so that undoing removes them last.
make_folder "$kept"
: > "$list"
record_new_folders

umask 022
put "$here/lv2/KestruneNebulastride.lv2" "$lv2/KestruneNebulastride.lv2"
put "$here/vst3/KestruneNebulastride.vst3" "$vst3/KestruneNebulastride.vst3"
put "$here/vst/KestruneNebulastride.so" "$vst/KestruneNebulastride.so"
put "$here/bin/kestrune-render" "$bin/kestrune-render"
put "$here/man/kestrune-render.1" "$man1/kestrune-render.1"
put "$here/presets/Factory" "$factory"
for preset in "$here"/presets/vst3/*.vstpreset; do
    put "$preset" "$vst3_presets/$(basename "$preset")"
done

case ":$PATH:" in
    *":$bin:"*) ;;
    *) echo "Note: $bin is not on your PATH yet; log in again (or run $bin/kestrune-render)." ;;
esac
echo "Rescan plug-ins in your host. ./install.sh$($system && echo ' --system') --uninstall removes them again."
