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
# exactly as it was, the older bundle put back. Run as root, the same with
# --system, and /usr/local and /opt must end as they were.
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
