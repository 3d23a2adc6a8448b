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
#
# Before anything is installed, every binary is checked with ldd: if one
# needs a library this system lacks (or has in too old a version), nothing
# is installed (an earlier install stays as it is), and the libraries are
# named with the packages that provide them.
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

# The packages that hold each library the binaries link (readelf -d:
# NEEDED), on Debian and Ubuntu, Fedora, openSUSE and Arch.
library_packages()
{
    case "$1" in
        libc.so.6|libm.so.6|ld-linux-*.so.*)
            echo "Debian/Ubuntu: libc6; Fedora: glibc; openSUSE: glibc; Arch: glibc" ;;
        libstdc++.so.6)
            echo "Debian/Ubuntu: libstdc++6; Fedora: libstdc++; openSUSE: libstdc++6; Arch: gcc-libs" ;;
        libgcc_s.so.1)
            echo "Debian/Ubuntu: libgcc-s1; Fedora: libgcc; openSUSE: libgcc_s1; Arch: gcc-libs" ;;
        libfreetype.so.6)
            echo "Debian/Ubuntu: libfreetype6; Fedora: freetype; openSUSE: libfreetype6; Arch: freetype2" ;;
        libpng16.so.16)
            echo "Debian/Ubuntu: libpng16-16 (libpng16-16t64 on newer releases); Fedora: libpng;" \
                 "openSUSE: libpng16-16; Arch: libpng" ;;
        libjpeg.so.62)
            echo "Debian: libjpeg62-turbo; Ubuntu: libjpeg62; Fedora: libjpeg-turbo; openSUSE: libjpeg62;" \
                 "Arch: libjpeg6-turbo (AUR)" ;;
        libz.so.1)
            echo "Debian/Ubuntu: zlib1g; Fedora: zlib-ng-compat (zlib before Fedora 40); openSUSE: libz1; Arch: zlib" ;;
        *)
            echo "not one this installer knows; your package manager finds it (apt-file search $1," \
                 "dnf provides '*/$1', zypper search --provides $1, pacman -F $1)" ;;
    esac
}

# Refuses to install (exit status 1, nothing changed) unless every binary
# loads here: ldd, which asks the system's own dynamic loader, finds each
# library a binary needs, in a version new enough.
check_libraries()
{
    if ! command -v ldd > /dev/null; then
        echo "install.sh: not installed: ldd is missing, so whether the plug-ins load here cannot be checked" \
             "(it comes with the C library: Debian/Ubuntu: libc-bin; Fedora: glibc-common; openSUSE: glibc; Arch: glibc)" >&2
        exit 1
    fi

    local binary name output status line library version
    local -A needed_by=() versions=()
    local unloadable=()
    for binary in "$here/bin/kestrune-render" "$here/vst/KestruneNebulastride.so" \
                  "$here"/lv2/KestruneNebulastride.lv2/*.so \
                  "$here"/vst3/KestruneNebulastride.vst3/Contents/*-linux/*.so; do
        name="${binary#"$here/"}"
        output="$(LC_ALL=C ldd "$binary" 2>&1)" && status=0 || status=$?
        library=""
        while IFS= read -r line; do
            case "$line" in
                *"=> not found"*)
                    library="$(awk '{ print $1 }' <<< "$line")" ;;
                *"version"*"not found"*)
                    # "BINARY: /lib/.../LIBRARY: version `V' not found (required by BINARY)"
                    library="$(basename "$(sed -E 's|^[^:]*: ([^:]*): .*|\1|' <<< "$line")")"
                    version="$(sed -E "s|.*version .([^']+)' not found.*|\\1|" <<< "$line")"
                    versions[$library]="${versions[$library]:-$version}" ;;
                *) continue ;;
            esac
            # A library can be missing for the binary and for a library it
            # loads: each binary is named once.
            case ", ${needed_by[$library]:-}, " in
                *", $name, "*) ;;
                *) needed_by[$library]="${needed_by[$library]:+${needed_by[$library]}, }$name" ;;
            esac
        done <<< "$output"
        if (( status != 0 )) && [ -z "$library" ]; then
            # Not a program for this machine: another processor, or no
            # dynamic loader of the kind it was linked for.
            unloadable+=("$name: $(tr -s '[:space:]' ' ' <<< "$output" | sed 's/^ //; s/ $//')")
        fi
    done

    (( ${#needed_by[@]} + ${#unloadable[@]} == 0 )) && return 0
    if (( ${#unloadable[@]} > 0 )); then
        echo "install.sh: not installed: these binaries do not run on this machine ($(uname -m)):" >&2
        printf '  %s\n' "${unloadable[@]}" >&2
    fi
    if (( ${#needed_by[@]} > 0 )); then
        echo "install.sh: not installed: this system lacks libraries that the plug-ins and the renderer need:" >&2
        printf '%s\n' "${!needed_by[@]}" | LC_ALL=C sort | while IFS= read -r library; do
            if [ -n "${versions[$library]:-}" ]; then
                echo "  $library in version ${versions[$library]} or newer (needed by ${needed_by[$library]})" >&2
            else
                echo "  $library (needed by ${needed_by[$library]})" >&2
            fi
            echo "      $(library_packages "$library")" >&2
        done
        echo "Install (or update) the packages that provide them, then run install.sh again." >&2
    fi
    exit 1
}

if $uninstall; then
    if [ ! -f "$list" ]; then
        echo "install.sh: nothing to remove: no install is listed in $list" >&2
        exit 1
    fi
    undo
    exit 0
fi

check_libraries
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
