#!/usr/bin/env bash
# Prints a help2man include file whose COMMANDS section holds the --help of
# every vantorctl command and subcommand. $1 is the vantorctl program.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=vantorctl.bash-completion
source "$here/vantorctl.bash-completion"
prog="$1"

# Prints the section of command "$@" and then those of its subcommands.
command_section() {
  local sub
  printf '.SS "vantorctl %s"\n.nf\n' "$*"
  # The text as it is, with the help's own footer of exit codes left to the
  # top of the page, and roff's escape and control characters made plain.
  "$prog" "$@" --help | sed -e '/^Exit codes:$/,$d' -e 's/\\/\\e/g' -e "s/^[.']/\\\\\&&/"
  printf '.fi\n'
  for sub in $(_vantorctl_commands "$prog" "$@"); do
    command_section "$@" "$sub"
  done
}

echo '[COMMANDS]'
for command in $(_vantorctl_commands "$prog"); do
  command_section "$command"
done
