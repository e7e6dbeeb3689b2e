#!/usr/bin/env bash
# The fans in the real Audacious, on a virtual display with a window manager: with the plug-in
# enabled in a private configuration and a file playing whose left channel is loud and right one
# silent for five seconds, then the reverse for sixteen, the fans show in the player's visualisation
# area, the left one turning while the right one stands, then the other way round; they stand
# while the player pauses and once it stops, and turn again when it resumes; a left click there
# opens the options window at the pointer, where a fan chosen shows at once, and whose "Ok"
# stores it in the user's own settings file; the player then quits by its own menu key and leaves no process behind.
# Usage: player_window_test.sh gtk|qt BUILD_BIN OUT_DIR [PRELOAD]
#   PRELOAD: the sanitizer runtimes a sanitized plug-in needs in an unsanitized player
set -euo pipefail
interface=$1 build_bin=$2 out=$3
PLAYER_PRELOAD=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/audacious/player_prefix.sh
. "$here/player_prefix.sh"
# shellcheck source=tests/support/fan_screen.sh
. "$here/../support/fan_screen.sh"
FAN_LOG=$out/player.log

rm -rf "$out"
mkdir -p "$out"
finish() {
  player_stop
  display_stop
  wait 2>/dev/null || true
}
trap finish EXIT
fail() { echo "FAIL ($interface): $*" >&2; echo "player log: $out/player.log, pictures in $out" >&2; exit 1; }

display_start "$out" || fail "no virtual display"

player_prepare "$out/player" "$build_bin"
# The GTK interface keeps a visualisation where its layout says: docked below the playlist.
printf '\n[gtkui-layout]\nitem0_name=Vindelux Fan\nitem0_pos=3,0,0,480,240\nitem_count=1\n' \
  >>"$out/player/config/audacious/config"
make_channel_wav "$out/channels.wav"
args=(-V)
[[ $interface == qt ]] && args+=(--qt)
player_start "$out/player" "$out/player.log" "${args[@]}" "$out/channels.wav"

# The player says in its log when it opens the output: the file's time starts then.
for _ in $(seq 400); do grep -q '\[setup_output\]' "$out/player.log" && break; sleep 0.05; done
started=$(now_ms)
grep -q '\[setup_output\]' "$out/player.log" || fail "the player did not start playing"
wait_for_area 1 || fail "the fans' area never showed"
if [[ $interface == qt ]]; then
  # Qt's interface shows a new visualisation floating in a window of its own: made larger and
  # brought up, as a person would.
  window=$(xdotool search --sync --onlyvisible --name '^Vindelux Fan$' | head -1)
  xdotool windowsize --sync "$window" 480 240 windowactivate --sync "$window" 2>/dev/null ||
    xdotool windowraise "$window"
  wait_for_area 400 || fail "the fans' window did not grow: $(area)"
fi
read_area

# A key to the player's main window, as typed: Ctrl+, pauses and resumes, Ctrl+. stops.
key() {
  local main
  main=$(xdotool search --onlyvisible --name 'Audacious$' | head -1 || true)
  [[ -n $main ]] || fail "the player's main window is gone"
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool key "$1"
}
pause_player() { key ctrl+comma; }
resume_player() { key ctrl+comma; }
stop_player() { key ctrl+period; }
# Qt's floating visualisation went behind the main window with the keys: brought up again.
raise_fans() {
  [[ $interface == qt ]] || return 0
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowraise "$window"
}
check_playing
check_pause_and_stop
check_options "$out/player/config/vindelux-fan/Vindelux Fan.ini"

# Quit by the player's own key.
key ctrl+q
for _ in $(seq 100); do kill -0 "$PLAYER_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PLAYER_PID" 2>/dev/null && fail "the player did not quit"
# Whatever the player's group started (its bus) ends with it.
left=$(group_left "$PLAYER_PID")
[[ -z $left ]] || fail "processes left behind: $left"
PLAYER_PID=
grep -q 'Vindelux Fan: [0-9]* blocks of audio, [0-9]* pictures drawn' "$out/player.log" ||
  fail "the plug-in did not stop with the player"
echo "PASS ($interface)"
