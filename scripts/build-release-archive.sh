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

source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
kestrune_answer_help "$@"
# shellcheck source=package/packaging.sh
source "$root/scripts/package/packaging.sh"
kestrune_packaging_command_line "$root" "$@"

machine="$(uname -m)"
name="KestruneNebulastride-$kestrune_version-linux-$machine"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
stage="$scratch/$name"

umask 022
mkdir -p "$stage/presets/vst3" "$stage/docs"
kestrune_copy_folder "$kestrune_lv2_bundle" "$stage/lv2/KestruneNebulastride.lv2"
kestrune_copy_folder "$kestrune_vst3_bundle" "$stage/vst3/KestruneNebulastride.vst3"
kestrune_install_stripped 644 "$kestrune_vst2_library" "$stage/vst/KestruneNebulastride.so"
kestrune_install_stripped 755 "$kestrune_renderer" "$stage/bin/kestrune-render"
install -D -m 644 "$root/docs/kestrune-render.1" "$stage/man/kestrune-render.1"
kestrune_copy_folder "$root/presets/factory" "$stage/presets/Factory"
install -m 644 "$kestrune_vst3_presets"/*.vstpreset "$stage/presets/vst3/"
cp -R "$root/docs/manual.md" "$root/docs/changelog.md" "$root/docs/pictures" "$root"/docs/*.png "$stage/docs/"
install -m 644 "$root/LICENSE" "$stage/LICENSE"
install -m 755 "$root/scripts/package/archive/install.sh" "$stage/install.sh"
sed -e "s/@VERSION@/$kestrune_version/g" -e "s/@ARCHITECTURE@/$machine/" \
    "$root/scripts/package/archive/README.txt" > "$stage/README.txt"

mkdir -p "$kestrune_output"
archive="$kestrune_output/$name.tar.gz"
# The same files give the same archive: sorted, owned by root, dated by the
# last commit.
stamp="$(git -C "$root" log -1 --format=%ct 2> /dev/null || date +%s)"
tar -C "$scratch" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" -cf - "$name" \
    | gzip -9n > "$archive"
echo "Built $archive"
