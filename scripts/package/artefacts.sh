# Sourced by the packaging scripts: where a Release build folder holds what is
# installed, and the version it was built as.
#
#   kestrune_artefacts BUILD_DIR
#
# sets kestrune_vst3_bundle, kestrune_lv2_bundle, kestrune_vst2_library,
# kestrune_renderer, kestrune_vst3_presets and kestrune_version, and fails
# with a message when the build lacks one of them.

kestrune_artefacts()
{
    local build="$1"
    local artefacts="$build/KestruneNebulastride_artefacts/Release"

    kestrune_vst3_bundle="$artefacts/VST3/KestruneNebulastride.vst3"
    kestrune_lv2_bundle="$artefacts/LV2/KestruneNebulastride.lv2"
    kestrune_vst2_library="$artefacts/VST/KestruneNebulastride.so"
    kestrune_renderer="$build/tools/render/kestrune-render"
    kestrune_vst3_presets="$build/vst3-presets"

    local path
    for path in "$kestrune_vst3_bundle" "$kestrune_lv2_bundle/manifest.ttl" "$kestrune_vst2_library" \
                "$kestrune_renderer" "$kestrune_vst3_presets"; do
        if [ ! -e "$path" ]; then
            echo "$0: $path is missing: build $build in Release first" >&2
            return 1
        fi
    done

    # The renderer's version is the plug-in's: "kestrune-render 1.0.0".
    kestrune_version="$("$kestrune_renderer" --version | awk '{ print $NF }')"
}

# The stripped copy of a binary that a package carries, as Debian's packaging
# helpers strip it: no symbol table, no compiler notes.
kestrune_install_stripped()
{
    local mode="$1" source="$2" destination="$3"

    install -D -m "$mode" "$source" "$destination"
    strip --strip-unneeded --remove-section=.comment --remove-section=.note "$destination"
}
