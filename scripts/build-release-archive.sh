#!/usr/bin/env bash
# Builds the release archive for other Linux distributions,
# KestruneNebulastride-<version>-linux-<machine>.tar.gz:
#
#   scripts/build-release-archive.sh [--build-dir DIR] [--output DIR]
#
# --build-dir and --output as for scripts/build-deb.sh. The archive holds one
# folder with the plug-in bundles, the renderer and its manual page, the
# factory presets (.kpreset files and VST3 preset files), the manual, the
# licence and install.sh, which installs it for the user or machine-wide and
# uninstalls it again.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build=""
output="$root"

while (( $# > 0 )); do
    case "$1" in
        --build-dir) build="${2:?--build-dir needs a folder}"; shift 2 ;;
        --output) output="${2:?--output needs a folder}"; shift 2 ;;
        *) echo "build-release-archive.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done

if [ -z "$build" ]; then
    build="$root/build-install"
    "$root/scripts/build-release.sh" "$build"
fi

# shellcheck source=package/artefacts.sh
source "$root/scripts/package/artefacts.sh"
kestrune_artefacts "$build"

machine="$(uname -m)"
name="KestruneNebulastride-$kestrune_version-linux-$machine"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
stage="$scratch/$name"

umask 022
mkdir -p "$stage/lv2" "$stage/vst3" "$stage/presets/vst3" "$stage/docs"
cp -R "$kestrune_lv2_bundle" "$stage/lv2/"
cp -R "$kestrune_vst3_bundle" "$stage/vst3/"
find "$stage/lv2" "$stage/vst3" -type f -name '*.so' -exec strip --strip-unneeded --remove-section=.comment --remove-section=.note {} +
kestrune_install_stripped 644 "$kestrune_vst2_library" "$stage/vst/KestruneNebulastride.so"
kestrune_install_stripped 755 "$kestrune_renderer" "$stage/bin/kestrune-render"
install -D -m 644 "$root/docs/kestrune-render.1" "$stage/man/kestrune-render.1"
cp -R "$root/presets/factory" "$stage/presets/Factory"
install -m 644 "$kestrune_vst3_presets"/*.vstpreset "$stage/presets/vst3/"
cp -R "$root/docs/manual.md" "$root/docs/changelog.md" "$root/docs/pictures" "$root"/docs/*.png "$stage/docs/"
install -m 644 "$root/LICENSE" "$stage/LICENSE"
install -m 755 "$root/scripts/package/archive/install.sh" "$stage/install.sh"
sed -e "s/@VERSION@/$kestrune_version/g" -e "s/@ARCHITECTURE@/$machine/" \
    "$root/scripts/package/archive/README.txt" > "$stage/README.txt"

mkdir -p "$output"
archive="$output/$name.tar.gz"
# The same files give the same archive: sorted, owned by root, dated by the
# last commit.
stamp="$(git -C "$root" log -1 --format=%ct 2> /dev/null || date +%s)"
tar -C "$scratch" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" -cf - "$name" \
    | gzip -9n > "$archive"
echo "Built $archive"
