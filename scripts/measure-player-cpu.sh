#!/usr/bin/env bash
# What a visualisation costs in the real Audacious: the CPU time of the player and of the X server
# per second, playing a track loud on both channels and then paused with the visualisation at
# rest, for our plug-in beside the player's own Blur Scope and Spectrum Analyzer and no
# visualisation at all, in both of its interfaces (GTK and Qt), at two sizes of the area. Each
# case is a fresh player on a virtual display of the script's own with a window manager.
# Needs the linux lane built (scripts/build-lane.sh linux) and the players' test packages.
# Usage: scripts/measure-player-cpu.sh [SECONDS] [BUILD_BIN]    (defaults: 20, build/linux/bin)
# Prints one line per case and writes them to build/player-cpu/results.txt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd -P)
seconds=${1:-20}
bin=$(cd "${2:-$root/build/linux/bin}" && pwd -P)
out="$root/build/player-cpu"
rm -rf "$out"
mkdir -p "$out"
# shellcheck source=tests/audacious/player_prefix.sh
. "$root/tests/audacious/player_prefix.sh"

finish() {
  player_stop
  display_stop
  wait 2>/dev/null || true
}
trap finish EXIT
display_start "$out" 1920x1200x24

# A 105 Hz square wave on both channels: every visualisation has something to show.
make_channel_wav "$out/track.wav" "$((3 * seconds + 40))" 0

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# CPU of the player and of the X server over the span, as shares of a core.
measure() {  # PLAYER_PID
  local p0 x0 p1 x1 hz
  hz=$(getconf CLK_TCK)
  p0=$(ticks "$1") x0=$(ticks "$DISPLAY_SERVER_PID")
  sleep "$seconds"  # the measured span itself, not a wait for anything
  p1=$(ticks "$1") x1=$(ticks "$DISPLAY_SERVER_PID")
  awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "player %.3f, X server %.3f, both %.3f", p / hz / s, x / hz / s, (p + x) / hz / s }'
}

# The registry entry of a visualisation: the file of each interface, and its name.
declare -A files=([ours-gtk]=vindelux-fan-gtk.so [ours-qt]=vindelux-fan-qt.so
  [blur-gtk]=blur_scope.so [blur-qt]=blur_scope-qt.so
  [spectrum-gtk]=cairo-spectrum.so [spectrum-qt]=qt-spectrum.so)
declare -A names=([ours]="Vindelux Fan" [blur]="Blur Scope" [spectrum]="Spectrum Analyzer")

run_case() {  # INTERFACE VISUALISATION WIDTH HEIGHT
  local interface=$1 vis=$2 width=$3 height=$4 dir="$out/player" registry file=""
  player_prepare "$dir" "$bin" >/dev/null
  registry="$dir/config/audacious/plugin-registry"
  [[ $vis != none ]] && file=${files[$vis-$interface]}
  # Only the visualisation measured is enabled.
  awk -v file="$file" '
    /^[a-z]+ \// { path = substr($0, length($1) + 2) }
    /^enabled / && path ~ /\/Visualization\// {
      n = split(path, part, "/")
      $0 = "enabled " (file != "" && part[n] == file ? 1 : 0)
    }
    { print }' "$registry" >"$registry.new" && mv "$registry.new" "$registry"
  local name=${names[$vis]:-}
  if [[ $interface == gtk && -n $name ]]; then
    # Docked below the playlist, the main window sized so that the area comes out as asked.
    printf '\n[gtkui]\nplayer_width=%d\nplayer_height=%d\n[gtkui-layout]\nitem0_name=%s\nitem0_pos=3,0,0,%d,%d\nitem_count=1\n' \
      "$((width + 8))" "$((height + 330))" "$name" "$width" "$height" >>"$dir/config/audacious/config"
  fi
  local args=(-V)
  [[ $interface == qt ]] && args+=(--qt)
  player_start "$dir" "$dir/player.log" "${args[@]}" "$out/track.wav"
  for _ in $(seq 200); do grep -q '\[setup_output\]' "$dir/player.log" && break; sleep 0.1; done
  if [[ $interface == qt && -n $name ]]; then
    # Qt shows a visualisation floating in a window of its own, sized here.
    local window
    window=$(xdotool search --sync --onlyvisible --name "^$name\$" | head -1)
    xdotool windowsize --sync "$window" "$width" "$height" 2>/dev/null || true
  fi
  sleep 3  # the player settles into playing
  local player
  player=$(pgrep -g "$PLAYER_PID" -x audacious | head -1)
  local playing paused
  playing=$(measure "$player")
  local main
  main=$(xdotool search --onlyvisible --name 'Audacious$' | head -1)
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool key ctrl+comma
  sleep 8  # a visualisation at rest: our fans run down over about four seconds
  paused=$(measure "$player")
  local shown=""
  [[ $vis == ours ]] && shown=" (area $(grep -o 'area [0-9]*x[0-9]*' "$dir/player.log" | tail -1 | cut -d' ' -f2))"
  printf '%s, %s, %dx%d%s: playing %s; paused %s\n' "$interface" "${name:-none}" "$width" "$height" \
    "$shown" "$playing" "$paused" | tee -a "$out/results.txt"
  player_stop
}

for interface in ${VF_INTERFACES:-gtk qt}; do
  for size in "640 360" "1280 720"; do
    for vis in ${VF_VISUALISATIONS:-ours blur spectrum none}; do
      # shellcheck disable=SC2086 # the size is two words on purpose
      run_case "$interface" "$vis" $size
    done
  done
done
echo "results: $out/results.txt"
