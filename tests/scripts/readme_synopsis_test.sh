#!/usr/bin/env bash
# The README's vantorctl synopsis lists every command and every option that
# `vantorctl --help` and each command's `--help` show. The check is then run
# on copies of the README with one command or one option taken out, and must
# name what is missing.
# Usage: readme_synopsis_test.sh VANTORCTL [README]
set -euo pipefail
ctl="$1"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
readme="${2:-$root/README.md}"
fail() { echo "readme_synopsis_test: $*" >&2; exit 1; }

# The lines of the synopsis block under "## vantorctl".
synopsis() {
  awk '/^## vantorctl/{h=1;next} h&&/^```/{if(b)exit; b=1;next} b{print}' "$1"
}

# The names listed under "Subcommands:" and the long options under "Options:"
# of one help text (the help option itself left out).
subcommands() { awk '/^Subcommands:/{s=1;next} /^$/{s=0} s&&/^  [^ ]/{print $1}'; }
options() {
  awk '/^Options:/{s=1;next} /^$/{s=0} s' | grep -oE '^ +(-[a-zA-Z],)?--[a-z0-9-]+' |
    grep -oE -- '--[a-z0-9-]+' | grep -vx -- '--help' || true
}

# The synopsis entry of a command: the line naming it ("  ram write ADDR",
# "  clock get|set", "  terminal keys [--qx5] KEY...") and its indented
# continuation lines.
entry() {
  local text="$1" first="$2" last="$3"
  awk -v first="$first" -v last="$last" '
    function names(word,   n, parts, i) {
      n = split(word, parts, "|")
      for (i = 1; i <= n; i++) if (parts[i] == last) return 1
      return 0
    }
    /^  [^ ]/ {
      inside = 0
      if ($1 == first && (first == last || names($2))) { inside = 1; print; next }
    }
    inside && /^    / { print; next }
    { inside = 0 }' <<<"$text"
}

check() {
  local readme="$1" text missing=""
  text="$(synopsis "$readme")"
  [ -n "$text" ] || { echo "no synopsis block under '## vantorctl'"; return; }
  local global
  global="$(head -n 1 <<<"$text")"
  for option in $("$ctl" --help | options); do
    [ "$option" = --version ] && continue  # a line of its own
    grep -qF -- "[$option" <<<"$global" || missing+="vantorctl $option; "
  done
  for command in $("$ctl" --help | subcommands); do
    local subs
    subs="$("$ctl" "$command" --help | subcommands)"
    for sub in ${subs:-$command}; do
      local path=("$command") shown
      [ "$sub" = "$command" ] || path+=("$sub")
      shown="$(entry "$text" "$command" "$sub")"
      if [ -z "$shown" ]; then missing+="${path[*]}; "; continue; fi
      for option in $("$ctl" "${path[@]}" --help | options); do
        grep -qF -- "$option" <<<"$shown" || missing+="${path[*]} $option; "
      done
    done
  done
  [ -z "$missing" ] || echo "the README's synopsis lacks: $missing"
}

result="$(check "$readme")"
[ -z "$result" ] || fail "$result"

# Each planted case: a line pattern taken out, and what the check must name.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cases=(
  '^  users show |users show'
  '^  snapshot save |snapshot save'
  '^  trace record |trace record'
)
for planted in "${cases[@]}"; do
  IFS='|' read -r pattern words <<<"$planted"
  grep -vE -- "$pattern" "$readme" >"$work/README.md"
  out="$(check "$work/README.md")"
  grep -qF -- "$words" <<<"$out" || fail "without '$pattern' the check said: '$out'"
done
sed 's/\[--show-passwords\] \[--json\]/[--show-passwords]/' "$readme" >"$work/README.md"
out="$(check "$work/README.md")"
grep -qF -- "users show --json" <<<"$out" || fail "a missing --json was not named: '$out'"
