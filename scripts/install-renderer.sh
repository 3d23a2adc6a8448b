#!/usr/bin/env bash
# Installs the renderer and its manual page where the installing user finds
# them:
#   root:        /usr/local/bin/kestrune-render
#                /usr/local/share/man/man1/kestrune-render.1
#   other users: ~/.local/bin/kestrune-render
#                ~/.local/share/man/man1/kestrune-render.1
#
#   scripts/install-renderer.sh BUILD_DIR
#
# Root's login on Debian never puts ~/.local/bin on the PATH, while
# /usr/local/bin is on everyone's, and man-db searches /usr/local/share/man
# always.  An ordinary user's ~/.local/bin is put on the PATH by Debian's
# ~/.profile at the next login once the folder exists, and man-db then
# searches ~/.local/share/man as well.
#
# DESTDIR, if set, is put before both folders (a staged install, as packages
# are made); the system's index of manual pages is then left alone.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
kestrune_answer_help "$@"

build="${1:?usage: $0 BUILD_DIR}"

if [ "$(id -u)" -eq 0 ]; then
    prefix=/usr/local
else
    prefix="$HOME/.local"
fi

bin="${DESTDIR:-}$prefix/bin"
man1="${DESTDIR:-}$prefix/share/man/man1"
mkdir -p "$bin" "$man1"

# The binary is copied beside the old one and renamed over it, so a render
# already running keeps its own copy.
install -m 755 "$build/tools/render/kestrune-render" "$bin/.kestrune-render.new"
mv -f "$bin/.kestrune-render.new" "$bin/kestrune-render"
echo "Installed $bin/kestrune-render"
install -m 644 "$root/docs/kestrune-render.1" "$man1/kestrune-render.1"
echo "Installed $man1/kestrune-render.1"

if [ -z "${DESTDIR:-}" ]; then
    # whatis and apropos read man-db's index; man itself finds the page without it.
    if [ "$(id -u)" -eq 0 ] && command -v mandb > /dev/null; then
        mandb -q || true
    fi

    case ":$PATH:" in
        *":$prefix/bin:"*) ;;
        *) echo "Note: $prefix/bin is not on your PATH yet; log in again (or run $bin/kestrune-render)." ;;
    esac
fi
