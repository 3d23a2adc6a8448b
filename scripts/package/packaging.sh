# Sourced by the packaging scripts (scripts/build-deb.sh,
# scripts/build-release-archive.sh): their command line, the build they
# package, and how a binary is stripped for it.

# Reads the packaging scripts' command line, [--build-dir DIR] [--output DIR],
# into kestrune_build and kestrune_output (default: the repository's root).
# Without --build-dir, the plug-in is built first as scripts/build-release.sh
# builds it, in build-install/; with it, the Release build already in DIR is
# packaged as it stands. Then reads what the build holds (kestrune_artefacts).
kestrune_packaging_command_line()
{
    local root="$1"
    shift
    kestrune_build=""
    kestrune_output="$root"

    while (( $# > 0 )); do
        case "$1" in
            --build-dir) kestrune_build="${2:?--build-dir needs a folder}"; shift 2 ;;
            --output) kestrune_output="${2:?--output needs a folder}"; shift 2 ;;
            *) echo "$(basename "$0"): unknown argument $1" >&2; exit 2 ;;
        esac
    done

    if [ -z "$kestrune_build" ]; then
        kestrune_build="$root/build-install"
        "$root/scripts/build-release.sh" "$kestrune_build"
    fi

    kestrune_artefacts "$kestrune_build"
}

# Where a Release build folder holds what is installed, and the version it
# was built as:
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
            echo "$(basename "$0"): $path is missing: build $build in Release first" >&2
            exit 1
        fi
    done

    # The renderer's version is the plug-in's ("kestrune-render VERSION"),
    # and must be the repository's: a build left from another version would
    # make a package under the wrong number.
    kestrune_version="$("$kestrune_renderer" --version | awk '{ print $NF }')"
    local expected
    expected="$(head -n 1 "$root/VERSION")"
    if [ "$kestrune_version" != "$expected" ]; then
        echo "$(basename "$0"): $build was built as version $kestrune_version, but VERSION says $expected: build it again" >&2
        exit 1
    fi
}

# Strips binaries as Debian's packaging helpers do: no symbol table, no
# compiler notes.
kestrune_strip()
{
    strip --strip-unneeded --remove-section=.comment --remove-section=.note "$@"
}

# The stripped copy of a binary that a package carries.
kestrune_install_stripped()
{
    local mode="$1" source="$2" destination="$3"

    install -D -m "$mode" "$source" "$destination"
    kestrune_strip "$destination"
}

# Copies a folder (a plug-in bundle, the presets) with the permissions a
# package gives, folders 755 and files 644, and its shared objects stripped.
kestrune_copy_folder()
{
    local source="$1" destination="$2"

    mkdir -p "$(dirname "$destination")"
    cp -R "$source" "$destination"
    find "$destination" -type d -exec chmod 755 {} +
    find "$destination" -type f -exec chmod 644 {} +
    local library
    while IFS= read -r -d '' library; do
        kestrune_strip "$library"
    done < <(find "$destination" -type f -name '*.so' -print0)
}
