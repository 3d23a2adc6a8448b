#!/usr/bin/env bash
# Builds the Debian package kestrune-nebulastride_<version>-1_<arch>.deb:
#
#   scripts/build-deb.sh [--build-dir DIR] [--output DIR]
#
# Without --build-dir the plug-in is built first, as scripts/build-release.sh
# builds it (build-install/); with it, the Release build already in DIR is
# packaged as it stands (CI packages the build its tests ran on). The package
# goes into --output (default: the repository's root).
#
# What it holds:
#   /usr/lib/lv2/KestruneNebulastride.lv2            the LV2 bundle, its presets included
#   /usr/lib/vst3/KestruneNebulastride.vst3          the VST3 bundle
#   /usr/lib/vst/KestruneNebulastride.so             the VST 2
#   /usr/bin/kestrune-render                         the renderer, with its manual page
#   /usr/share/vst3/presets/Kestrune DSP, LLC/KestruneNebulastride/
#                                                    the factory presets as VST3 preset files,
#                                                    where VST3 hosts look machine-wide
#   /opt/Kestrune DSP, LLC/KestruneNebulastride/Presets/Factory/
#                                                    the factory .kpreset files, where the
#                                                    plug-in's own menu looks machine-wide
#   /usr/share/doc/kestrune-nebulastride/            licence and changelogs
#   /usr/share/lintian/overrides/kestrune-nebulastride
#                                                    why the presets lie in /opt
#
# It does not own /opt itself (see below), and its preinst makes /opt where
# it is missing.
#
# Depends is what dpkg-shlibdeps finds the binaries need.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
kestrune_answer_help "$@"
# shellcheck source=package/packaging.sh
source "$root/scripts/package/packaging.sh"
kestrune_packaging_command_line "$root" "$@"

package=kestrune-nebulastride
architecture="$(dpkg --print-architecture)"
version="$kestrune_version-1"
debian="$root/scripts/package/debian"

# The changelog's latest entry names the version being packaged: a release
# gets its entry before its package.
changelog_version="$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$debian/changelog")"
if [ "$changelog_version" != "$version" ]; then
    kestrune_fail "scripts/package/debian/changelog's latest entry is $changelog_version, not $version: add an entry for this version first"
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# Laid out as Debian's packaging tools expect it (debian/control beside the
# package's tree), so that dpkg-shlibdeps finds the package by its name.
work="$scratch/work"
stage="$work/debian/$package"
doc="$stage/usr/share/doc/$package"
vst3_presets="$stage/usr/share/vst3/presets/Kestrune DSP, LLC/KestruneNebulastride"
factory_presets="$stage/opt/Kestrune DSP, LLC/KestruneNebulastride/Presets/Factory"

umask 022
kestrune_copy_folder "$kestrune_lv2_bundle" "$stage/usr/lib/lv2/KestruneNebulastride.lv2"
kestrune_copy_folder "$kestrune_vst3_bundle" "$stage/usr/lib/vst3/KestruneNebulastride.vst3"
kestrune_install_stripped 644 "$kestrune_vst2_library" "$stage/usr/lib/vst/KestruneNebulastride.so"
kestrune_install_stripped 755 "$kestrune_renderer" "$stage/usr/bin/kestrune-render"

mkdir -p "$stage/usr/share/man/man1"
gzip -9n < "$root/docs/kestrune-render.1" > "$stage/usr/share/man/man1/kestrune-render.1.gz"

mkdir -p "$vst3_presets"
install -m 644 "$kestrune_vst3_presets"/*.vstpreset "$vst3_presets/"
mkdir -p "$(dirname "$factory_presets")"
kestrune_copy_folder "$root/presets/factory" "$factory_presets"

install -D -m 644 "$debian/copyright" "$doc/copyright"
install -D -m 644 "$debian/lintian-overrides" "$stage/usr/share/lintian/overrides/$package"
gzip -9n < "$debian/changelog" > "$doc/changelog.Debian.gz"
gzip -9n < "$root/docs/changelog.md" > "$doc/changelog.gz"

# Depends: the libraries the binaries are linked with, as dpkg-shlibdeps
# reads them, and the two the framework opens itself when a plug-in's window
# opens (libX11, libXext: without them there is no editor), by the packages
# that hold them here. The framework's other X libraries (Xcursor, Xinerama,
# Xrender, Xrandr) are optional to it.
# (It knows a package's tree by the DEBIAN folder at its top.)
mkdir -p "$stage/DEBIAN"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$package" "$package" > "$work/debian/control"
binaries=()
while IFS= read -r -d '' binary; do
    binaries+=("-e$binary")
done < <(cd "$work" && find "debian/$package" -type f \( -name '*.so' -o -path '*/usr/bin/*' \) -print0)
depends="$(cd "$work" && dpkg-shlibdeps -O "${binaries[@]}" | sed -n 's/^shlibs:Depends=//p')"
for opened in libX11.so.6 libXext.so.6; do
    holder="$(dpkg -S "*/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/$opened" | head -n 1 | cut -d: -f1)"
    depends="$depends, $holder"
done

installed_size="$(du -sk --exclude=DEBIAN "$stage" | cut -f1)"
sed -e "s/@VERSION@/$version/" -e "s/@ARCHITECTURE@/$architecture/" \
    -e "s/@INSTALLED_SIZE@/$installed_size/" -e "s/@DEPENDS@/$depends/" \
    "$debian/control.in" > "$stage/DEBIAN/control"
(cd "$stage" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z | xargs -0 md5sum) \
    > "$stage/DEBIAN/md5sums"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

install -m 755 "$debian/preinst" "$stage/DEBIAN/preinst"

mkdir -p "$kestrune_output"
deb="$kestrune_output/${package}_${version}_${architecture}.deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb"

# dpkg owns every folder that a package's data archive lists, and removes
# one that no other package lists as soon as it is empty: /opt, which
# base-files makes on every Debian system without listing it, went with this
# package. The archive lists only the folders below it that the package makes
# (/opt/Kestrune DSP, LLC and below); the preinst makes /opt where it is
# missing, as dpkg does not.
unowned=(./opt/)
(
    cd "$scratch"
    ar x "$deb" debian-binary control.tar.xz data.tar.xz
    xz -d data.tar.xz
    tar --delete --no-recursion -f data.tar "${unowned[@]}"
    xz -6 data.tar
    rm "$deb"
    ar rc "$deb" debian-binary control.tar.xz data.tar.xz
)
listed="$(dpkg-deb --contents "$deb" | awk '{ print $6 }')"
for folder in "${unowned[@]}"; do
    if grep -qxF "$folder" <<< "$listed"; then
        echo "$(basename "$0"): $deb still lists $folder" >&2
        exit 1
    fi
done
echo "Built $deb"
