#!/usr/bin/env bash
# Builds the plug-in in Release in its own folder (build-install/: the
# plug-in formats, the renderer and the preset files, no tests or
# benchmarks), installs the plug-ins for the current
# user (~/.vst3, ~/.vst and ~/.lv2, replacing older copies) and the factory presets
# (into ~/.config/Kestrune DSP, LLC/KestruneNebulastride/Presets/Factory, and
# as VST3 preset files into ~/.vst3/presets/Kestrune DSP, LLC/...), the
# renderer with its manual page (scripts/install-renderer.sh: into
# /usr/local/bin and /usr/local/share/man/man1 as root, else into
# ~/.local/bin and ~/.local/share/man/man1), and renders the demo
# phrase through every mode into demo/.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source "$root/scripts/lib/build-trees.sh"
kestrune_answer_help "$@"

build="$(kestrune_tree_folder install)"

"$root/scripts/build-release.sh" "$build"

artefacts="$build/KestruneNebulastride_artefacts/Release"

# Copies a folder or a file to DESTINATION/NAME. The copy is made beside the
# old one and then swapped in, so a host never sees half a bundle or half a
# library.
install_folder()
{
    local source="$1" destination="$2" name="$3"

    mkdir -p "$destination"
    rm -rf "$destination/.$name.new"
    cp -R "$source" "$destination/.$name.new"
    rm -rf "${destination:?}/$name"
    mv "$destination/.$name.new" "$destination/$name"
    echo "Installed $destination/$name"
}

install_folder "$artefacts/VST3/KestruneNebulastride.vst3" "$HOME/.vst3" KestruneNebulastride.vst3
# The VST 2 plug-in is one shared object; ~/.vst is the user's folder that
# Linux VST 2 hosts scan.
install_folder "$artefacts/VST/KestruneNebulastride.so" "$HOME/.vst" KestruneNebulastride.so
install_folder "$artefacts/LV2/KestruneNebulastride.lv2" "$HOME/.lv2" KestruneNebulastride.lv2

# The factory presets go into the Factory folder the plug-in reads on Linux
# when none is installed machine-wide: under the user's own application data
# folder, since the machine-wide one (/opt) is not the user's to write.
install_folder "$root/presets/factory" "$HOME/.config/Kestrune DSP, LLC/KestruneNebulastride/Presets" Factory

# The same presets as VST3 preset files, where VST3 hosts list them in their
# own preset menus (the LV2 bundle carries its own): directly in the plug-in's
# VST3 preset folder, ~/.vst3/presets/Kestrune DSP, LLC/KestruneNebulastride.
# Only the factory files are replaced: presets the user saved there stay.
"$root/scripts/install-vst3-presets.sh" --from "$build/vst3-presets"

# The renderer and its manual page, where the installing user finds them:
# /usr/local for root, ~/.local for everyone else.
"$root/scripts/install-renderer.sh" "$build"

"$build/tools/render/kestrune-render" --demo "$root/demo"
echo "Demo rendered into $root/demo"
