#!/usr/bin/env bash
# window_soak.sh MODE MINUTES [DROP_EVERY_S]: runs the window on the simulator
# in poll mode MODE (Off, Deb, Peso, BarSim) for MINUTES under a virtual
# display; every DROP_EVERY_S seconds (default 60, 0 for never) the simulator
# drops the main link for two seconds. Prints the window's memory every 30 s
# and its slope over the second half of the run. SOAK_TRACE_CAP chooses the
# trace history's cap ("8 h", "1 h", "10 min"); the window's own by default.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:?mode}"
minutes="${2:?minutes}"
drop_every="${3:-60}"
host="${SOAK_HOST:-127.0.9.40}"
"$root/scripts/build.sh" rw4000-sim window_soak >/dev/null
source "$root/scripts/sim.sh"
trap 'kill "${dropper:-}" 2>/dev/null || true; stop_sim' EXIT
start_sim "$host"
if [ "$drop_every" -gt 0 ]; then
  # A subshell does not see the coprocess's descriptors: hand it a copy.
  exec 7>&"${SIM_PROC[1]}"
  (
    while sleep "$drop_every"; do
      echo "fault drop"
      sleep 2
      echo "clear"
    done
  ) >&7 &
  dropper=$!
fi
QT_QPA_PLATFORM=offscreen "$root/build/tools/window_soak" "$host" "$mode" "$minutes" \
  ${SOAK_TRACE_CAP:+"$SOAK_TRACE_CAP"}
