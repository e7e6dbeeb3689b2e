#!/usr/bin/env bash
# How often the fans' process wakes and how much of a core it takes while nothing moves: the
# music paused (or silent) and the fans standing. Counts each thread's voluntary context switches
# (/proc/PID/task/*/status) and the process's CPU time over SECONDS, after the fans have run down.
#   fanhost, current interface  the substitute host playing silence through the player's current
#                               interface: the module's own thread ("vindelux-fan") apart from
#                               the host's drawing
#   Audacious (GTK), playing    the real player with our plug-in, playing a track loud on one
#                               channel: what the fans cost while they turn
#   Audacious (GTK), paused     the same, paused by its own key
# Needs the linux lane built (scripts/build-lane.sh linux) and the players' test packages.
# Usage: scripts/measure-wakeups.sh [SECONDS] [BUILD_BIN]    (defaults: 30, build/linux/bin)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd -P)
seconds=${1:-30}
bin=$(cd "${2:-$root/build/linux/bin}" && pwd -P)
out="$root/build/wakeups"
rm -rf "$out"
mkdir -p "$out"
# shellcheck source=tests/audacious/player_prefix.sh
. "$root/tests/audacious/player_prefix.sh"

host_pid=''
finish() {
  [[ -n $host_pid ]] && kill "$host_pid" 2>/dev/null
  player_stop
  display_stop
  wait 2>/dev/null || true
}
trap finish EXIT
display_start "$out"

# name switches per thread, then "cpu TICKS" for the whole process.
snapshot() {
  local pid=$1 task
  for task in /proc/"$pid"/task/*; do
    printf '%s %s\n' "$(tr ' ' '_' <"$task/comm")" "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")"
  done 2>/dev/null
  awk '{ print "cpu", $14 + $15 }' "/proc/$pid/stat"
}
# Prints "LABEL: N wake-ups/s in all (thread: N/s ...), CPU X % of a core" and the table row.
measure() {
  local label=$1 pid=$2 before after
  before=$(snapshot "$pid")
  sleep "$seconds"  # the measured span itself, not a wait for anything
  after=$(snapshot "$pid")
  awk -v label="$label" -v s="$seconds" -v hz="$(getconf CLK_TCK)" '
    NR == FNR { if ($1 == "cpu") c0 = $2; else b[$1] += $2; next }
    { if ($1 == "cpu") c1 = $2; else a[$1] += $2 }
    END {
      for (t in a) { d = (a[t] - (t in b ? b[t] : 0)) / s; all += d; if (d >= 0.05) per = per sprintf(" %s %.1f/s", t, d) }
      printf "%s: %.1f wake-ups/s in all (%s ), CPU %.2f %% of a core\n", label, all, per, 100 * (c1 - c0) / hz / s
    }' <(echo "$before") <(echo "$after") | tee -a "$out/results.txt"
}

# Silence: the fans stand from the start.
python3 - "$out/silence.wav" <<'PY'
import sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
    w.writeframes(b"\0" * 4 * 44100 * 600)
PY

"$bin/fanhost" --interface current --wav "$out/silence.wav" --seconds $((seconds + 20)) \
  --profile "$out/profile" >"$out/fanhost.log" 2>&1 &
host_pid=$!
until grep -q "Initialize" "$out/fanhost.log" 2>/dev/null; do
  kill -0 "$host_pid" 2>/dev/null || { echo "fanhost ended early: $out/fanhost.log" >&2; exit 1; }
  sleep 0.2
done
sleep 5  # the fans have nothing to run down from; the host settles
measure "fanhost, current interface, silence" "$host_pid"
kill "$host_pid" 2>/dev/null; wait "$host_pid" 2>/dev/null || true
host_pid=

if command -v audacious >/dev/null && [[ -f $bin/vindelux-fan-gtk.so ]]; then
  player_prepare "$out/player" "$bin"
  printf '\n[gtkui-layout]\nitem0_name=Vindelux Fan\nitem0_pos=3,0,0,480,240\nitem_count=1\n' \
    >>"$out/player/config/audacious/config"
  make_channel_wav "$out/channels.wav" "$seconds" "$((seconds + 30))"
  player_start "$out/player" "$out/player.log" "$out/channels.wav"
  for _ in $(seq 200); do grep -q '\[setup_output\]' "$out/player.log" && break; sleep 0.1; done
  sleep 3
  player=$(pgrep -g "$PLAYER_PID" -x audacious | head -1)
  measure "Audacious (GTK), playing, fans turning" "$player"
  main=$(xdotool search --onlyvisible --name 'Audacious$' | head -1)
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool key ctrl+comma
  sleep 8  # the fans run down over about four seconds after the pause
  measure "Audacious (GTK), paused, fans standing" "$player"
fi
echo "results: $out/results.txt"
