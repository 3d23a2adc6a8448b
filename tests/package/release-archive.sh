#!/usr/bin/env bash
# The release archive as a user of another distribution meets it:
#
#   tests/package/release-archive.sh ARCHIVE.tar.gz
#
# Unpacked in a scratch folder, its install.sh installs for a user whose
# home is a scratch folder too, holding presets of the user's own and an
# older copy of the LV2 bundle; the installed renderer runs, lists the
# factory presets from the user's folder, and lilv finds the LV2 in ~/.lv2.
# Installing again changes nothing, and --uninstall must leave the home
# exactly as it was, the older bundle put back. Where a library the binaries
# need is missing (a renderer patched to need one that exists nowhere; as
# root, a library of the system's own hidden), install.sh must refuse, name
# it and the packages that hold it, and change nothing. Run as root, the
# same with --system, and /usr/local and /opt must end as they were.
set -euo pipefail

archive="$(realpath "$1")"
uri="https://kestrune-dsp.example/plugins/nebulastride"
company="Kestrune DSP, LLC"

fail()
{
    echo "release-archive: $*" >&2
    exit 1
}

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
tar -C "$scratch" -xzf "$archive"
unpacked="$(find "$scratch" -mindepth 1 -maxdepth 1 -type d)"
[ "$(basename "$unpacked")" = "$(basename "$archive" .tar.gz)" ] || fail "the archive holds $(basename "$unpacked"), not a folder named as itself"
installer="$unpacked/install.sh"
expected_presets="$(find "$unpacked/presets/Factory" -name '*.kpreset' | wc -l)"
[ "$expected_presets" -gt 0 ] || fail "no factory presets in the archive"

# Every file and folder below the given ones, with its size, mode and
# checksum: two snapshots are equal only if nothing changed.
snapshot()
{
    local place
    for place in "$@"; do
        [ -e "$place" ] || continue
        find "$place" -printf '%p %y %s %m\n'
        find "$place" -type f -exec sha256sum {} +
    done | LC_ALL=C sort
}

echo "-- for the user"
home="$scratch/home"
mkdir -p "$home/.lv2/KestruneNebulastride.lv2" "$home/.config/$company/KestruneNebulastride/Presets/User" \
         "$home/.vst3/presets/$company/KestruneNebulastride"
echo "an older copy" > "$home/.lv2/KestruneNebulastride.lv2/older"
echo "mine" > "$home/.config/$company/KestruneNebulastride/Presets/User/Mine.kpreset"
echo "mine" > "$home/.vst3/presets/$company/KestruneNebulastride/Mine.vstpreset"
before="$(snapshot "$home")"

as_user()
{
    env -u XDG_CONFIG_HOME -u LV2_PATH HOME="$home" PATH="$home/.local/bin:$PATH" "$@"
}

# A system that lacks a library the binaries need: a copy of the archive
# whose renderer is patched to need one that exists nowhere. The install
# is refused, naming the library, and installs nothing; later, with an
# earlier install in place, that install stays as it was.
patched="$scratch/patched/$(basename "$unpacked")"
mkdir -p "$(dirname "$patched")"
cp -a "$unpacked" "$patched"
perl -pi -e 's/libpng16\.so\.16/libabsent.so.1/g' "$patched/bin/kestrune-render"
refused_for_a_missing_library()
{
    local snapshot="$1" stderr
    if stderr="$(as_user "$patched/install.sh" 2>&1 > /dev/null)"; then
        fail "install.sh installed binaries that need libabsent.so.1"
    fi
    grep -qF "libabsent.so.1 (needed by bin/kestrune-render)" <<< "$stderr" \
        || fail "install.sh refused without naming the missing library:
$stderr"
    [ "$(snapshot "$home")" = "$snapshot" ] || fail "a refused install changed the home:
$(diff <(echo "$snapshot") <(snapshot "$home") || true)"
}
refused_for_a_missing_library "$before"

as_user "$installer" > /dev/null
for installed in .lv2/KestruneNebulastride.lv2/manifest.ttl .vst/KestruneNebulastride.so \
                 .vst3/KestruneNebulastride.vst3/Contents/x86_64-linux/KestruneNebulastride.so \
                 .local/share/man/man1/kestrune-render.1; do
    [ -f "$home/$installed" ] || fail "~/$installed was not installed"
done
[ ! -e "$home/.lv2/KestruneNebulastride.lv2/older" ] || fail "the older LV2 bundle was not replaced"
[[ "$(as_user kestrune-render --version)" == "kestrune-render "* ]] || fail "the installed renderer does not run"
listed="$(as_user kestrune-render --list-presets | awk -F '\t' -v folder="$home/.config/$company/KestruneNebulastride/Presets/Factory/" \
    '$1 == "Factory" && index($4, folder) == 1' | wc -l)"
[ "$listed" -eq "$expected_presets" ] || fail "the preset menu lists $listed factory presets from ~/.config, not $expected_presets"
[ "$(find "$home/.vst3/presets/$company/KestruneNebulastride" -name '*.vstpreset' | wc -l)" -eq $((expected_presets + 1)) ] \
    || fail "the VST3 presets are not beside the user's own"
listing="$(as_user env LV2_PATH="$home/.lv2" lv2info "$uri" 2>&1 || true)"
grep -qF "Bundle:            file://$home/.lv2/KestruneNebulastride.lv2/" <<< "$listing" \
    || fail "lilv does not find the LV2 in ~/.lv2:
$listing"

installed_once="$(snapshot "$home")"
as_user "$installer" > /dev/null
[ "$(snapshot "$home")" = "$installed_once" ] || fail "installing a second time changed the result"
refused_for_a_missing_library "$installed_once"

# A library of the system's own hidden (root only: an overlay with that one
# file removed, in a mount namespace of this test's own, over the folder the
# loader finds it in): every binary is named, and the packages that hold it.
if [ "$(id -u)" -eq 0 ]; then
    library="$(ldd "$unpacked/bin/kestrune-render" | awk '$1 == "libpng16.so.16" { print $3 }')"
    folder="$(dirname "$(realpath "$library")")"
    mkdir -p "$scratch/overlay/upper" "$scratch/overlay/work"
    mknod "$scratch/overlay/upper/libpng16.so.16" c 0 0
    # shellcheck disable=SC2016  # expanded by the inner shell
    if stderr="$(as_user unshare --mount --propagation private sh -c \
            'mount -t overlay overlay -o "lowerdir=$1,upperdir=$2/upper,workdir=$2/work" "$1" && exec "$3"' \
            sh "$folder" "$scratch/overlay" "$installer" 2>&1 > /dev/null)"; then
        fail "install.sh installed while libpng16.so.16 was missing"
    fi
    for expected in "libpng16.so.16 (needed by bin/kestrune-render, vst/KestruneNebulastride.so," \
                    "lv2/KestruneNebulastride.lv2/libKestruneNebulastride.so, vst3/KestruneNebulastride.vst3/" \
                    "Debian/Ubuntu: libpng16-16" "Fedora: libpng;" "openSUSE: libpng16-16;" "Arch: libpng"; do
        grep -qF "$expected" <<< "$stderr" || fail "install.sh's refusal does not say \"$expected\":
$stderr"
    done
    [ "$(snapshot "$home")" = "$installed_once" ] || fail "a refused install changed the earlier install"
else
    echo "release-archive: a library of the system's own hidden: left out (it needs root to mount an overlay)"
fi

as_user "$installer" --uninstall > /dev/null
[ "$(snapshot "$home")" = "$before" ] || fail "--uninstall did not give the home back as it was:
$(diff <(echo "$before") <(snapshot "$home") || true)"
as_user "$installer" --uninstall > /dev/null 2>&1 && fail "a second --uninstall found something to remove"

if [ "$(id -u)" -ne 0 ]; then
    echo "release-archive: for the user: passed; --system left out (run as root to test it)"
    exit 0
fi

echo "-- for everyone (--system)"
# Every place --system writes into, and the folders above them that it may
# create.
system_places=(/usr/local/lib/lv2 /usr/local/lib/vst3 /usr/local/lib/vst /usr/local/bin /usr/local/share /opt)
before="$(snapshot "${system_places[@]}")"
"$installer" --system > /dev/null
[ -f /usr/local/lib/lv2/KestruneNebulastride.lv2/manifest.ttl ] || fail "the LV2 is not in /usr/local/lib/lv2"
[ -f /usr/local/lib/vst/KestruneNebulastride.so ] || fail "the VST 2 is not in /usr/local/lib/vst"
/usr/local/bin/kestrune-render --version > /dev/null || fail "/usr/local/bin/kestrune-render does not run"
listed="$(env HOME="$scratch/empty" /usr/local/bin/kestrune-render --list-presets \
    | awk -F '\t' -v folder="/opt/$company/KestruneNebulastride/Presets/Factory/" '$1 == "Factory" && index($4, folder) == 1' | wc -l)"
[ "$listed" -eq "$expected_presets" ] || fail "the preset menu lists $listed factory presets from /opt, not $expected_presets"
"$installer" --system --uninstall > /dev/null
[ "$(snapshot "${system_places[@]}")" = "$before" ] || fail "--system --uninstall did not give /usr/local and /opt back as they were:
$(diff <(echo "$before") <(snapshot "${system_places[@]}") || true)"
echo "release-archive: for the user and for everyone: installed, ran, uninstalled without a trace"
