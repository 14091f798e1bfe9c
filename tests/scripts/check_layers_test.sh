#!/usr/bin/env bash
# The layering check passes on the tree and names each include planted against
# the layers in a copy of it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
check="$root/scripts/check-layers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "check_layers_test: $*" >&2; exit 1; }

"$check" "$root/src" >/dev/null || fail "the tree itself does not pass"

# Each case: the file to plant in, the include, and the words the check must say.
cases=(
  'monitor/trace_history.h|app/device.h|monitor/trace_history.h:'
  'base/bytes.cpp|link/frame.h|base/ includes "link/frame.h"'
  'link/frame.cpp|cli/exit_codes.h|link/ includes "cli/exit_codes.h"'
  'config/products.cpp|ui/guarded.h|config/ includes "ui/guarded.h"'
  'app/device.cpp|snapshot/snapshot_job.h|app/ includes "snapshot/snapshot_job.h"'
  'cli/main.cpp|ui/guarded.h|cli/ includes "ui/guarded.h"'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file include words <<<"$entry"
  rm -rf "$work/src"
  cp -r "$root/src" "$work/src"
  [ -f "$work/src/$file" ] || fail "no $file to plant in"
  printf '#include "%s"\n' "$include" >>"$work/src/$file"
  if out="$("$check" "$work/src" 2>&1)"; then fail "$include planted in $file passed"; fi
  grep -qF -- "$words" <<<"$out" || fail "$include planted in $file: expected '$words' in: $out"
done

# A folder the layers do not know is named too.
rm -rf "$work/src"
cp -r "$root/src" "$work/src"
mkdir "$work/src/extra"
if out="$("$check" "$work/src" 2>&1)"; then fail "an unknown folder passed"; fi
grep -qF "src/extra/ has no place" <<<"$out" || fail "unknown folder not named: $out"
echo "check_layers_test: passed"
