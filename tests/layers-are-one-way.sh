#!/usr/bin/env bash
# The source folders are layers, each allowed to include only its own folder
# and the layers below it:
#
#   engine <- core <- presets <- editor (with resources) <- plugin
#
# core and presets together are the processor; the plug-in entry (plugin/)
# is the one place that knows both the processor and its editor.  The
# headless tools stand on the processor and never see the editor.  An
# include of a higher layer is reported with its file and line, and fails.
#
# Usage: layers-are-one-way.sh [source root]
set -euo pipefail

root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"

# Each folder, its rank, and the highest rank it may include.
declare -A rank=([engine]=0 [core]=1 [presets]=2 [editor]=3 [resources]=3 [plugin]=4)
declare -A reach=([engine]=0 [core]=1 [presets]=2 [editor]=3 [resources]=3 [plugin]=4
                  [tools/render]=2 [tools/host-presets]=2 [tools/lv2-description]=2)

violations=0
for folder in "${!reach[@]}"; do
    [[ -d "$root/$folder" ]] || { echo "missing layer folder: $folder" >&2; exit 2; }
    while IFS=: read -r file line included; do
        target="${included%%/*}"
        [[ -n "${rank[$target]+set}" ]] || continue
        if (( rank[$target] > reach[$folder] )); then
            echo "${file#"$root"/}:$line includes $included, a higher layer than $folder"
            violations=$((violations + 1))
        fi
    done < <(grep -rnoE --include='*.cpp' --include='*.h' --include='*.inl' \
                 '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]+[">]' "$root/$folder" \
             | sed -E 's/[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">]/\1/')
done

if (( violations > 0 )); then
    echo "$violations include(s) reach up a layer" >&2
    exit 1
fi
echo "every layer includes only itself and the layers below it"
