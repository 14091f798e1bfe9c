#!/usr/bin/env bash
# Checks that every project include under src/ follows the layers of the code:
# a folder includes only itself and the folders listed for it below. Names
# every include that breaks the rule and exits 1; exits 0 when there is none.
# The source folder to check is the first argument (default: this tree's src/).
set -euo pipefail
src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"

# Which project folders each folder may include, lowest layer first.
declare -A allowed=(
  [base]=""
  [link]="base"
  [capture]="base link"
  [access]="base link"
  [config]="base link access"
  [monitor]="base link access config"
  [peripherals]="base link access config"
  [firmware]="base link access config"
  [app]="base link capture access config monitor peripherals firmware"
  [snapshot]="base link capture access config monitor peripherals firmware app"
  [platform]="base link"
  [cli]="base link capture access config monitor peripherals firmware app snapshot platform"
  [ui]="base link capture access config monitor peripherals firmware app snapshot platform"
)

[ -d "$src" ] || { echo "check-layers: no folder $src" >&2; exit 2; }
bad=0
for dir in "$src"/*/; do
  folder="$(basename "$dir")"
  if [ -z "${allowed[$folder]+set}" ]; then
    echo "check-layers: src/$folder/ has no place in the layers; add it to scripts/check-layers.sh" >&2
    bad=1
    continue
  fi
  ok=" $folder ${allowed[$folder]} "
  while IFS=: read -r file line text; do
    target="$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)\/.*/\1/p' <<<"$text")"
    [ -n "$target" ] || continue
    [ -n "${allowed[$target]+set}" ] || continue # not a project folder
    if [[ "$ok" != *" $target "* ]]; then
      include="$(sed 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*//' <<<"$text")"
      echo "check-layers: ${file#"$src"/}:$line: $folder/ includes $include; $folder/ may include only: $folder ${allowed[$folder]}" >&2
      bad=1
    fi
  done < <(grep -rHn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir" || true)
done
if [ "$bad" -ne 0 ]; then exit 1; fi
echo "check-layers: every include follows the layers"
