#!/usr/bin/env bash
# Installs the factory presets as VST3 preset files, or removes them:
#
#   scripts/install-vst3-presets.sh [--from BUILT_FOLDER] [PRESET_FOLDER]
#   scripts/install-vst3-presets.sh --remove [PRESET_FOLDER]
#
# BUILT_FOLDER is where the build wrote them (build/vst3-presets);
# PRESET_FOLDER is the plug-in's VST3 preset folder, by default the user's
# own, ~/.vst3/presets/Kestrune DSP, LLC/KestruneNebulastride (machine-wide:
# /usr/local/share/vst3/presets/Kestrune DSP, LLC/KestruneNebulastride).
#
# The files go directly into that folder, named "<bank> - <name>.vstpreset":
# Ardour 7 lists no preset in a sub-folder, and a host that does look into
# sub-folders would list a copy in bank folders twice.  Hosts also save the
# user's own presets for the plug-in there, so only factory files are ever
# replaced or removed: the names this script installed are kept in the
# folder's hidden list ".factory-presets", and the next install or a removal
# deletes exactly those (a factory preset renamed or withdrawn since does not
# linger), along with the "Factory" bank folders of earlier installs.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source "$root/scripts/lib/build-trees.sh"
kestrune_answer_help "$@"

built="$(kestrune_tree_folder release)/vst3-presets"
remove=false

while (( $# > 0 )); do
    case "$1" in
        --from) built="${2:?--from needs a folder}"; shift 2 ;;
        --remove) remove=true; shift ;;
        -*) echo "install-vst3-presets.sh: unknown option $1" >&2; exit 2 ;;
        *) break ;;
    esac
done

folder="${1:-$HOME/.vst3/presets/Kestrune DSP, LLC/KestruneNebulastride}"
list="$folder/.factory-presets"

# The factory presets an earlier install put here.
remove_installed()
{
    if [[ -f "$list" ]]; then
        local name
        while IFS= read -r name; do
            if [[ -n "$name" && "$name" != */* ]]; then
                rm -f -- "$folder/$name"
            fi
        done < "$list"
        rm -f -- "$list"
    fi
    rm -rf -- "$folder/Factory"
}

if $remove; then
    remove_installed
    echo "Removed the factory VST3 presets from $folder"
    exit 0
fi

shopt -s nullglob
presets=("$built"/*.vstpreset)
if (( ${#presets[@]} == 0 )); then
    echo "install-vst3-presets.sh: no .vstpreset files in $built (build first)" >&2
    exit 1
fi

mkdir -p "$folder"
remove_installed

# Each file is copied beside its final name and renamed over it, so a host
# never reads half a preset; the list is written the same way.
: > "$list.new"
for preset in "${presets[@]}"; do
    name="$(basename "$preset")"
    cp -- "$preset" "$folder/.$name.new"
    mv -f -- "$folder/.$name.new" "$folder/$name"
    printf '%s\n' "$name" >> "$list.new"
done
mv -f -- "$list.new" "$list"

echo "Installed ${#presets[@]} VST3 presets into $folder"
