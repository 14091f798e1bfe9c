#!/usr/bin/env bash
# Packs the built programs into a Debian package and checks it as Debian would:
# lintian finds no error or warning, the desktop entry and the AppStream
# metainfo validate, dpkg installs it into an empty root, and from there the
# command-line programs run, every manual page renders and the bash completion
# of vantorctl completes commands and options.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "package: $*" >&2; exit 1; }

(cd "$build" && cpack --config CPackConfig.cmake -B "$work/out" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  exit 1
}
deb="$(ls "$work"/out/*.deb)"

# An empty root with only dpkg's database: the package's dependencies are
# the machine's own libraries, which the programs find outside the root.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log" >&2
  fail "dpkg could not install $(basename "$deb")"
}

lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || {
  cat "$work/lintian.txt" >&2
  fail "lintian found errors or warnings"
}

metainfo=usr/share/metainfo/invalid.vantor.Vantor.metainfo.xml
pages=(vantor vantorctl rw4000-sim)
man_files=("${pages[@]/#/usr/share/man/man1/}")
for file in usr/bin/vantor usr/bin/vantorctl usr/bin/rw4000-sim \
            usr/share/applications/vantor.desktop "$metainfo" \
            usr/share/icons/hicolor/scalable/apps/vantor.svg \
            usr/share/bash-completion/completions/vantorctl \
            usr/share/doc/vantor/copyright usr/share/doc/vantor/changelog.Debian.gz \
            "${man_files[@]/%/.1.gz}"; do
  [ -f "$root/$file" ] || fail "$file is missing"
done
ls "$work"/root/usr/lib/*/wireshark/plugins/rw4000.lua >/dev/null 2>&1 ||
  fail "the Wireshark dissector is not in Wireshark's Lua plugin folder"

desktop-file-validate "$root/usr/share/applications/vantor.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$root/$metainfo" >"$work/appstream.txt" 2>&1 || {
  cat "$work/appstream.txt" >&2
  fail "the AppStream metainfo is not valid"
}

depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6widgets6 libqt6network6 libqt6core6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

ctl="$root/usr/bin/vantorctl"
"$ctl" --help >"$work/ctl.txt" || fail "vantorctl --help failed"
grep -q "status" "$work/ctl.txt" || fail "vantorctl --help names no status command"
"$root/usr/bin/rw4000-sim" --help >"$work/sim.txt" || fail "rw4000-sim --help failed"
grep -qi "usage" "$work/sim.txt" || fail "rw4000-sim --help prints no usage"

# Each page renders with its program's name and options; vantorctl's has a
# section for each of its commands.
for page in "${pages[@]}"; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" >"$work/$page.txt" 2>&1 ||
    fail "man cannot render the page of $page"
  grep -q "^NAME" "$work/$page.txt" && grep -q -- "--host" "$work/$page.txt" ||
    fail "the manual page of $page lacks its name or options"
done
commands="$(sed -n '/^Subcommands:$/,/^$/s/^  \([^ ]*\).*/\1/p' "$work/ctl.txt")"
[ -n "$commands" ] || fail "vantorctl --help lists no commands"
for command in $commands; do
  grep -q "^   vantorctl $command\$" "$work/vantorctl.txt" || fail "the manual page of vantorctl lacks $command"
done
grep -q "^   vantorctl clock set\$" "$work/vantorctl.txt" || fail "the manual page of vantorctl lacks clock set"

# The typed words, after vantorctl, and the completions expected for the last.
completions=(
  "st|status"
  "clock |get set"
  "--host 127.0.9.1 clock s|set"
  "products --rep|--reply-timeout"
  "--host |"
)
for case in "${completions[@]}"; do
  typed="${case%%|*}"
  got="$(bash -c 'source "$1"; read -ra COMP_WORDS <<<"$2"; [[ $2 == *" " ]] && COMP_WORDS+=("")
                  COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _vantorctl; echo "${COMPREPLY[*]}"' \
             - "$root/usr/share/bash-completion/completions/vantorctl" "$ctl $typed")"
  [ "$got" = "${case#*|}" ] || fail "completing 'vantorctl $typed' gave '$got', not '${case#*|}'"
done
echo "package: $(basename "$deb") passes lintian, installs and runs"
