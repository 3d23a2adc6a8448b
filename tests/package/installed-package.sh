#!/usr/bin/env bash
# The Debian package as a user meets it, on this machine, as root:
#
#   tests/package/installed-package.sh PACKAGE.deb BUILD_DIR
#
# lintian checks it (any error fails); apt-get installs it; the hosted tests
# of BUILD_DIR's test program then load the plug-in from the system folders
# (the VST3 from /usr/lib/vst3, the VST 2 from /usr/lib/vst, the LV2 by its
# URI among the system's bundles) and the renderer from /usr/bin; the
# plug-in's preset menu and lv2info list the factory presets; the manual page
# is found. Then presets of the user's own are put beside the package's, and
# apt-get remove and purge must leave nothing of the package on disk and
# every one of those presets as it was. Before that, in scratch roots of
# dpkg's own: /opt, empty and owned by no package (or missing), must still
# be there after remove and purge.
set -euo pipefail

deb="$(realpath "$1")"
build="$(realpath "$2")"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
package=kestrune-nebulastride
uri="https://kestrune-dsp.example/plugins/nebulastride"
company="Kestrune DSP, LLC"
factory="/opt/$company/KestruneNebulastride/Presets/Factory"
designer="/opt/$company/KestruneNebulastride/Presets/Designer"
vst3_presets="/usr/share/vst3/presets/$company/KestruneNebulastride"

fail()
{
    echo "installed-package: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "installs a package: run as root"
if [[ "$(dpkg-query -W -f '${Status}' "$package" 2> /dev/null || true)" == *" installed" ]]; then
    fail "$package is installed already; this test installs and removes it, so remove it first"
fi
# Hosts take the first copy of the plug-in they find; one in the local folders
# would stand in for the package's.
for other in /usr/local/lib/lv2/KestruneNebulastride.lv2 /usr/local/lib/vst3/KestruneNebulastride.vst3; do
    [ ! -e "$other" ] || fail "$other would be found before the package's copy: remove it first"
done

scratch="$(mktemp -d)"
home="$scratch/home"
mkdir -p "$home"
made_here=()
installed_here=false
cleanup()
{
    # A failed run leaves no package behind to stand in the next one's way.
    if $installed_here && dpkg-query -W "$package" > /dev/null 2>&1; then
        apt-get purge -y "$package" > /dev/null || true
    fi
    rm -rf "$scratch"
    local made
    for made in "${made_here[@]}"; do
        rm -f -- "$made"
    done
    remove_empty_folders "$designer/Sound Designer" "/opt"
    remove_empty_folders "$vst3_presets" "/usr/share"
}

# Removes FOLDER and the folders above it while they are empty, up to (not
# including) TOP.
remove_empty_folders()
{
    local folder="$1" top="$2"
    while [ "$folder" != "$top" ] && rmdir -- "$folder" 2> /dev/null; do
        folder="$(dirname "$folder")"
    done
}
trap cleanup EXIT

echo "-- lintian"
lintian --fail-on error --info --display-info "$deb"

echo "-- /opt is the system's, not the package's"
# dpkg owns every folder a package's data archive lists and removes one that
# no other package lists as soon as it is empty. /opt is such a folder on a
# fresh Debian system (base-files makes it without listing it), and the
# factory presets lie below it. In scratch roots of dpkg's own, one with an
# empty /opt that no package owns and one without /opt (the preinst makes
# it): install, remove, install again and purge must leave an empty /opt.
for start in empty missing; do
    scratch_root="$scratch/root-$start"
    mkdir -p "$scratch_root/var/lib/dpkg/info" "$scratch_root/var/lib/dpkg/updates"
    : > "$scratch_root/var/lib/dpkg/status"
    [ "$start" = missing ] || mkdir -m 755 "$scratch_root/opt"
    # Only the package itself: its dependencies are the machine's.
    in_root=(dpkg --root="$scratch_root" --force-script-chrootless --force-depends)
    for step in "--install $deb" "--remove $package" "--install $deb" "--purge $package"; do
        # shellcheck disable=SC2086  # the step is an option and its argument
        "${in_root[@]}" $step > "$scratch/dpkg.log" 2>&1 \
            || fail "dpkg $step in a root with /opt $start failed: $(cat "$scratch/dpkg.log")"
        if [ "${step%% *}" = --install ] && dpkg-query --root="$scratch_root" -S /opt > /dev/null 2>&1; then
            fail "the package owns /opt: dpkg would remove it with the package"
        fi
        if [ ! -d "$scratch_root/opt" ] || [ -L "$scratch_root/opt" ]; then
            fail "dpkg $step in a root with /opt $start left no /opt"
        fi
        [ "$(stat -c %a "$scratch_root/opt")" = 755 ] || fail "/opt is $(stat -c %a "$scratch_root/opt") after dpkg $step"
    done
    [ -z "$(ls -A "$scratch_root/opt")" ] || fail "the purged package left $(ls -A "$scratch_root/opt") in /opt"
done

echo "-- apt-get install"
installed_here=true
apt-get install -y --no-install-recommends "$deb"
mapfile -t files < <(dpkg-query -L "$package")

echo "-- the hosted tests, against the installed plug-in"
# The Ardour and jalv sessions and the standalone application stay with the
# build: the package carries no standalone application, and the sessions
# copy the build's bundles into their own folders.
(cd "$build/tests/hosts" &&
    KESTRUNE_HOSTS_TEST_PLUGINS=installed xvfb-run -a -s "-screen 0 2560x1440x24" \
        ./kestrune_hosts_test --gtest_filter='-*Ardour*:*Jalv*:Standalone.*')

echo "-- the renderer, its manual page and the factory presets"
renderer=/usr/bin/kestrune-render
"$renderer" --help > /dev/null || fail "$renderer --help fails"
man -aw kestrune-render | grep -qx /usr/share/man/man1/kestrune-render.1.gz \
    || fail "man does not find /usr/share/man/man1/kestrune-render.1.gz"

# Each factory preset once in the plug-in's menu (the renderer lists the
# presets as the menu does), read from the machine-wide folder.
expected="$(cd "$root/presets/factory" && find . -name '*.kpreset' | sed 's|^\./||' | LC_ALL=C sort)"
listed="$(HOME="$home" "$renderer" --list-presets | awk -F '\t' -v folder="$factory/" \
    '$1 == "Factory" && index($4, folder) == 1 { print substr($4, length(folder) + 1) }' | LC_ALL=C sort)"
[ "$listed" = "$expected" ] || fail "the preset menu lists other factory presets than $factory holds:
$(diff <(echo "$expected") <(echo "$listed") || true)"

# lilv finds the plug-in in /usr/lib/lv2, with every factory preset.
listing="$(HOME="$home" lv2info "$uri")"
grep -qF "Bundle:            file:///usr/lib/lv2/KestruneNebulastride.lv2/" <<< "$listing" \
    || fail "lv2info does not find the plug-in in /usr/lib/lv2:
$listing"
lv2_presets="$(awk '/^\tPresets:/ { inside = 1; next } inside && /^\t[^ \t]/ { inside = 0 } inside && NF' <<< "$listing" | wc -l)"
[ "$lv2_presets" -eq "$(wc -l <<< "$expected")" ] || fail "lv2info lists $lv2_presets presets, not $(wc -l <<< "$expected"):
$listing"

echo "-- presets of the user's own beside the package's"
user_preset="$home/.config/$company/KestruneNebulastride/Presets/User/Mine.kpreset"
mkdir -p "$(dirname "$user_preset")" "$designer/Sound Designer" "$vst3_presets"
HOME="$home" "$renderer" --text Mix=40 --preset-name Mine --save-preset "$user_preset" 2> /dev/null
cp "$user_preset" "$designer/Sound Designer/Pad.kpreset"
factory_vst3_presets=("$vst3_presets"/*.vstpreset)
cp "${factory_vst3_presets[0]}" "$vst3_presets/Saved In My Host.vstpreset"
made_here+=("$designer/Sound Designer/Pad.kpreset" "$vst3_presets/Saved In My Host.vstpreset")
sha256sum "$user_preset" "${made_here[@]}" > "$scratch/own-presets.sha256"

# Nothing of the package may be left: no file, no folder it made that is
# empty now (folders stay only where something else lives in them), no
# record of dpkg's; and the user's presets beside its files as they were.
check_nothing_left()
{
    local how="$1" path
    [ -d /opt ] || fail "$how removed /opt"
    if dpkg-query -W -f '${Status}' "$package" 2> /dev/null | grep -qv 'not-installed'; then
        fail "dpkg still knows $package after $how"
    fi
    if compgen -G "/var/lib/dpkg/info/$package.*" > /dev/null; then
        fail "dpkg's records of $package are left after $how"
    fi
    for path in "${files[@]}"; do
        if [ -d "$path" ] && [ ! -L "$path" ]; then
            [ -n "$(ls -A "$path")" ] || fail "the empty folder $path is left after $how"
        elif [ -e "$path" ] || [ -L "$path" ]; then
            fail "$path is left after $how"
        fi
    done
    sha256sum --quiet -c "$scratch/own-presets.sha256" || fail "$how changed the user's own presets"
}

# The package keeps no settings, so remove leaves as little as purge; each is
# tried on an installed package.
echo "-- apt-get remove"
apt-get remove -y "$package"
check_nothing_left "apt-get remove"
echo "-- apt-get install again, then apt-get purge"
apt-get install -y --no-install-recommends "$deb"
apt-get purge -y "$package"
check_nothing_left "apt-get purge"
echo "installed-package: installed, played from the system folders, removed and purged without a trace"
