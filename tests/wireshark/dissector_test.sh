#!/usr/bin/env bash
# The captures of vantorctl --capture against rw4000-sim, decoded by tshark with
# tools/wireshark/rw4000.lua: exactly the frames vantorctl traced, no checksum
# warning; the same session taken by tcpdump on lo decodes the same; the
# simulator's corrupt, split and join faults show as a checksum warning, a
# reassembled frame and two frames in one segment; the integrator's and the
# boot loader's messages decode.
# Usage: dissector_test.sh BUILD_DIR ADDRESS... (four loopback addresses, the
# range "wireshark dissector" of tests/support/loopback_addresses.h)
set -euo pipefail
build="$1"
shift
[ "$#" -ge 4 ] || { echo "usage: $0 BUILD_DIR ADDR ADDR ADDR ADDR" >&2; exit 2; }
main_host="$1" fault_host="$2" int_host="$3" boot_host="$4"
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
lua="$src/tools/wireshark/rw4000.lua"
sim="$build/sim/rw4000-sim"
ctl="$build/src/vantorctl"
command -v tshark >/dev/null || { echo "dissector_test: tshark is not installed" >&2; exit 1; }

tmp="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
ok() { echo "ok: $*"; }

# Starts the simulator on HOST with the further options; returns once it listens.
sim_pid=""
start_sim() {
  local host="$1"
  shift
  "$sim" --host "$host" "$@" >"$tmp/sim.log" 2>&1 </dev/null &
  sim_pid=$!
  pids+=("$sim_pid")
  for _ in $(seq 100); do
    grep -q "listening" "$tmp/sim.log" && return 0
    sleep 0.05
  done
  echo "dissector_test: the simulator did not start: $(cat "$tmp/sim.log")" >&2
  exit 1
}
stop_sim() {
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
}

# tshark with the dissector; further arguments follow.
decode() { tshark -n -X "lua_script:$lua" "$@" 2>>"$tmp/tshark.err"; }
# One line per main-port frame: "REPLY CMD CHECKSUM" (REPLY 0 or 1), in order.
frames() {
  decode -r "$1" -Y rw4000 -T fields -E occurrence=a -E aggregator=' ' \
    -e rw4000.reply -e rw4000.cmd -e rw4000.checksum |
    awk -F'\t' '{ n = split($1, r, " "); split($2, c, " "); split($3, k, " ");
                 for (i = 1; i <= n; ++i) print (r[i] == "True" || r[i] == "1") ? 1 : 0, c[i], k[i] }'
}
count() { decode -r "$1" -Y "$2" | wc -l; }

# 0. The dissector names the commands with the catalogue's purposes.
diff <(grep -o '{Cmd::[A-Za-z]*, "[^"]*"' "$src/src/link/command_catalogue.cpp" | grep -o '"[^"]*"' | sort) \
  <(sed -n 's/^ *\[[0-9]*\] = \("[^"]*"\),$/\1/p' "$lua" | sort) >"$tmp/names.diff" &&
  ok "the dissector's command names are the catalogue's purposes" ||
  { fail "the dissector's command names differ from src/link/command_catalogue.cpp"; cat "$tmp/names.diff" >&2; }

# 1. params show, traced and captured: the capture holds the traced frames.
start_sim "$main_host"
"$ctl" --host "$main_host" --trace --capture "$tmp/params.pcapng" params show \
  >/dev/null 2>"$tmp/trace.txt" || fail "vantorctl params show failed: $(tail -3 "$tmp/trace.txt")"
# Trace lines: "hh:mm:ss.mmm TX  64 02 00 01 ..." -> direction and code.
awk '$2 == "TX" || $2 == "RX" { print ($2 == "RX") ? 1 : 0, $3 + 0 }' "$tmp/trace.txt" >"$tmp/traced"
frames "$tmp/params.pcapng" | awk '{ print $1, $2 }' >"$tmp/decoded"
if [ -s "$tmp/traced" ] && cmp -s "$tmp/traced" "$tmp/decoded"; then
  ok "params show: $(wc -l <"$tmp/traced") frames, the same in the trace and the capture"
else
  fail "params show: the decoded frames differ from the trace"
  diff "$tmp/traced" "$tmp/decoded" | head -20 >&2 || true
fi
grep -q "^0 64$" "$tmp/decoded" && grep -q "^1 64$" "$tmp/decoded" ||
  fail "params show: no descriptor request and reply decoded"
bad=$(count "$tmp/params.pcapng" "rw4000.checksum_bad == 1 || _ws.expert.severity >= warning")
[ "$bad" -eq 0 ] && ok "params show: no warning" || fail "params show: $bad packets with warnings"
stop_sim

# 2. The same session on the wire, taken by tcpdump on lo (CI runs as root).
# -Z root: tcpdump keeps the rights to write into this test's private folder;
# --immediate-mode: every packet is written before the interrupt ends it; in
# that mode each packet takes a slot of the snapshot length, so a short one and
# a large buffer keep a busy machine from dropping packets.
start_sim "$main_host"
tcpdump -i lo -U --immediate-mode -s 4096 -B 32768 -Z root -w "$tmp/wire.pcap" \
  "host $main_host" 2>"$tmp/tcpdump.err" &
dump_pid=$!
pids+=("$dump_pid")
for _ in $(seq 100); do
  grep -qs "listening on" "$tmp/tcpdump.err" && break
  kill -0 "$dump_pid" 2>/dev/null || break
  sleep 0.05
done
if ! grep -q "listening on" "$tmp/tcpdump.err"; then
  echo "SKIP: tcpdump cannot capture on lo here, the wire comparison did not run:" \
    "$(tr '\n' ' ' <"$tmp/tcpdump.err")"
  kill "$dump_pid" 2>/dev/null || true
  stop_sim
else
  "$ctl" --host "$main_host" --capture "$tmp/same.pcapng" params show >/dev/null 2>&1 ||
    fail "vantorctl params show (under tcpdump) failed"
  sleep 0.3
  kill -INT "$dump_pid" 2>/dev/null || true
  wait "$dump_pid" 2>/dev/null || true
  stop_sim
  frames "$tmp/same.pcapng" >"$tmp/ours"
  frames "$tmp/wire.pcap" >"$tmp/wire"
  if ! grep -q "^0 packets dropped by kernel" "$tmp/tcpdump.err"; then
    echo "SKIP: tcpdump lost packets on this busy machine:" \
      "$(grep dropped "$tmp/tcpdump.err" | tr '\n' ' ')"
  elif [ -s "$tmp/ours" ] && cmp -s "$tmp/ours" "$tmp/wire"; then
    ok "tcpdump on lo decodes as the tool's capture: $(wc -l <"$tmp/ours") frames"
  else
    fail "the tcpdump capture decodes differently from the tool's capture"
    diff "$tmp/ours" "$tmp/wire" | head -20 >&2 || true
    cat "$tmp/tcpdump.err" >&2
  fi
fi

# 3. The simulator's faults.
start_sim "$fault_host" --fault corrupt
"$ctl" --host "$fault_host" --capture "$tmp/corrupt.pcapng" status >/dev/null 2>&1 || true
stop_sim
n=$(count "$tmp/corrupt.pcapng" "rw4000.reply == 1 && rw4000.checksum_bad == 1 && _ws.expert.group == \"Checksum\"")
[ "$n" -ge 1 ] && ok "corrupt: $n replies with a checksum warning" ||
  fail "corrupt: no reply with a checksum warning"

start_sim "$fault_host" --fault split
"$ctl" --host "$fault_host" --capture "$tmp/split.pcapng" status >/dev/null 2>&1 ||
  fail "vantorctl status under split failed"
stop_sim
n=$(count "$tmp/split.pcapng" "rw4000.reply == 1 && tcp.reassembled.length && rw4000.checksum_bad == 0")
[ "$n" -ge 2 ] && ok "split: $n replies reassembled from their pieces" ||
  fail "split: no reassembled reply"

start_sim "$fault_host" --fault join
"$ctl" --host "$fault_host" --reply-timeout 100 --capture "$tmp/join.pcapng" status \
  >/dev/null 2>&1 || true
stop_sim
n=$(count "$tmp/join.pcapng" "rw4000.reply == 1 && count(rw4000.cmd) == 2 && rw4000.checksum_bad == 0")
[ "$n" -ge 1 ] && ok "join: $n segments with two replies" || fail "join: no segment with two replies"

# 4. The integrator link: every message vantorctl logged, decoded with its code.
start_sim "$int_host" --integrator-period 1
"$ctl" --host "$int_host" --capture "$tmp/int.pcapng" integrator --seconds 2.5 \
  >"$tmp/int.log" 2>&1 || fail "vantorctl integrator failed: $(tail -3 "$tmp/int.log")"
stop_sim
# Log lines: "date time PORT > 041<06>1\t123...": port, direction, code.
awk '$4 == "<" || $4 == ">" { print $3, $4, substr($5, 1, 3) + 0 }' "$tmp/int.log" >"$tmp/int-logged"
decode -r "$tmp/int.pcapng" -Y rw4000int -T fields -E occurrence=a -E aggregator=' ' \
  -e tcp.srcport -e tcp.dstport -e rw4000int.code |
  awk -F'\t' '{ n = split($3, c, " "); for (i = 1; i <= n; ++i)
                  print ($1 == 49000 || $1 == 46000) ? $1 " < " c[i] : $2 " > " c[i] }' \
    >"$tmp/int-decoded"
if [ -s "$tmp/int-logged" ] && [ "$(sort "$tmp/int-logged")" = "$(sort "$tmp/int-decoded")" ]; then
  ok "integrator: $(wc -l <"$tmp/int-logged") messages decoded with their codes"
else
  fail "integrator: the decoded messages differ from vantorctl's log"
  diff <(sort "$tmp/int-logged") <(sort "$tmp/int-decoded") | head -20 >&2 || true
fi
n=$(count "$tmp/int.pcapng" "rw4000int.bcc_bad == 1")
[ "$n" -eq 0 ] || fail "integrator: $n messages with a bad BCC"

# 5. The boot loader: every line of the firmware file goes out as a firmware line.
printf ':0400000001020304F2\r\n:0400040005060708DE\r\n:00000001FF\r\n' >"$tmp/fw.hex"
start_sim "$boot_host"
"$ctl" --host "$boot_host" --capture "$tmp/fw.pcapng" firmware "$tmp/fw.hex" >"$tmp/fw.log" 2>&1 ||
  fail "vantorctl firmware failed: $(tail -3 "$tmp/fw.log")"
stop_sim
decode -r "$tmp/fw.pcapng" -Y 'rw4000boot.kind == "firmware line"' -T fields -e rw4000boot.message \
  >"$tmp/fw-decoded"
if [ "$(tr -d '\r' <"$tmp/fw.hex")" = "$(cat "$tmp/fw-decoded")" ]; then
  ok "boot loader: the file's $(wc -l <"$tmp/fw-decoded") lines decoded"
else
  fail "boot loader: the decoded firmware lines differ from the file"
  diff <(tr -d '\r' <"$tmp/fw.hex") "$tmp/fw-decoded" >&2 || true
fi
for kind in "version query" "start of upload" "write the received firmware" "reset"; do
  [ "$(count "$tmp/fw.pcapng" "rw4000boot.kind == \"$kind\"")" -ge 1 ] ||
    fail "boot loader: no $kind decoded"
done

# No capture made the dissector fail (a Lua error shows as an error of the packet).
for capture in "$tmp"/*.pcapng "$tmp"/*.pcap; do
  [ -f "$capture" ] || continue
  n=$(count "$capture" "_ws.malformed || _ws.expert.severity == error")
  [ "$n" -eq 0 ] || fail "$(basename "$capture"): $n packets the dissector could not decode"
done
if grep -qv "Running as user" "$tmp/tshark.err"; then
  echo "tshark said:" >&2
  grep -v "Running as user" "$tmp/tshark.err" >&2
fi
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "dissector_test: all checks passed"
