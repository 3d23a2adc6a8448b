#!/usr/bin/env bash
# Builds everything in Release (build/), installs the plug-ins for the current
# user (~/.vst3 and ~/.lv2, replacing older copies) and renders the demo
# phrase through every mode into demo/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
jobs="${KESTRUNE_JOBS:-$(nproc)}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$jobs"

artefacts="$build/KestruneNebulastride_artefacts/Release"

# Copies a bundle folder into a plug-in folder. The copy is made beside the
# old one and then swapped in, so a host never sees half a bundle.
install_bundle()
{
    local bundle="$1" destination="$2"
    local name
    name="$(basename "$bundle")"

    mkdir -p "$destination"
    rm -rf "$destination/.$name.new"
    cp -R "$bundle" "$destination/.$name.new"
    rm -rf "${destination:?}/$name"
    mv "$destination/.$name.new" "$destination/$name"
    echo "Installed $destination/$name"
}

install_bundle "$artefacts/VST3/KestruneNebulastride.vst3" "$HOME/.vst3"
install_bundle "$artefacts/LV2/KestruneNebulastride.lv2" "$HOME/.lv2"

"$build/tools/render/kestrune-render" --demo "$root/demo"
echo "Demo rendered into $root/demo"
