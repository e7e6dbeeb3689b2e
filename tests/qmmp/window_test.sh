#!/usr/bin/env bash
# The fans in the real Qmmp, on a virtual display with a window manager: with the plug-in
# enabled in a private configuration and a file playing whose left channel is loud and right one
# silent for five seconds, then the reverse for sixteen, the fans show in their window, the left
# one turning while the right one stands, then the other way round; they stand while the player
# pauses (qmmp --pause) and once it stops, and turn again when it resumes (qmmp --play); a left click on them
# opens the options window at the pointer, where a fan chosen shows at once, and whose "Ok"
# stores it in the user's own settings file; the player then quits (qmmp --quit) cleanly, the
# fans stopping with it, and leaves no process behind. Then in a second run the user closes the
# fans' window while the player plays on: the fans stop, Qmmp disables the plug-in and quits
# cleanly later.
# Usage: window_test.sh PLUGIN OUT_DIR [PRELOAD]
#   PRELOAD: the sanitizer runtimes a sanitized plug-in needs in an unsanitized player
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/qmmp/qmmp_prefix.sh
. "$here/qmmp_prefix.sh"
private_tmp "$0" "$@"
plugin=$1
# Absolute, as the player and our settings take only absolute folders from the environment.
out=$(realpath -m "$2")
PLAYER_PRELOAD=${3:-}
# shellcheck source=tests/support/desktop_session.sh
. "$here/../support/desktop_session.sh"
# shellcheck source=tests/support/fan_screen.sh
. "$here/../support/fan_screen.sh"
FAN_LOG=$out/player.log

rm -rf "$out"
mkdir -p "$out"
finish() {
  qmmp_stop
  display_stop
  wait 2>/dev/null || true
}
trap finish EXIT
fail() { echo "FAIL: $*" >&2; echo "player log: $FAN_LOG, pictures in $out" >&2; exit 1; }

display_start "$out" || fail "no virtual display"
qmmp_prepare "$out/player" "$plugin"
make_channel_wav "$out/channels.wav"
qmmp_start "$out/player" "$FAN_LOG" "$out/channels.wav"

# The player says in its log when its output plays: the file's time starts then.
playing() { grep -q 'StateHandler: Current state: Playing' "$FAN_LOG"; }
for _ in $(seq 400); do playing && break; sleep 0.05; done
started=$(now_ms)
playing || fail "the player did not start playing"
grep -q 'Visual: loaded plugin libvindelux-fan.so' "$FAN_LOG" || fail "Qmmp did not load the plug-in"
wait_for_area 400 || fail "the fans' window never showed: $(area)"
# Qmmp shows a visualisation in a window of its own: brought up beside the player's, as a person
# would.
window=$(xdotool search --sync --onlyvisible --name '^Vindelux Fan$' | head -1)
raise_fans() { xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowraise "$window"; }
xdotool windowmove --sync "$window" 390 100 2>/dev/null || true
raise_fans
for _ in $(seq 50); do read_area; ((x >= 390)) && break; sleep 0.1; done
((x >= 390)) || fail "the fans' window did not move beside the player's: $(area)"

pause_player() { qmmp_command "$out/player" --pause; }
resume_player() { qmmp_command "$out/player" --play; }
stop_player() { qmmp_command "$out/player" --stop; }
check_playing
# The player and its fans as a person sees them, for the documentation.
convert "$out/screen_loud_left.png" -crop 800x400+90+60 +repage "$out/qmmp.png"
check_pause_and_stop
check_options "$out/player/config/vindelux-fan/Vindelux Fan.ini"

quit_cleanly() {  # NAME: the player quits by its command line, with a clean exit
  qmmp_command "$out/player" --quit
  for _ in $(seq 100); do kill -0 "$PLAYER_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$PLAYER_PID" 2>/dev/null && fail "$1: the player did not quit"
  local status=0
  wait "$PLAYER_PID" || status=$?
  # Whatever the player's group started (its bus) ends with it.
  local left
  left=$(group_left "$PLAYER_PID")
  PLAYER_PID=
  [[ -z $left ]] || fail "$1: processes left behind: $left"
  ((status == 0)) || fail "$1: the player exited with status $status"
  grep -q 'Vindelux Fan: [0-9]* blocks of audio, [0-9]* pictures drawn' "$FAN_LOG" ||
    fail "$1: the fans did not stop with their window"
}
quit_cleanly "quit"

# The user closes the fans' window while the music plays: the fans stop there and then, Qmmp
# disables the plug-in in its configuration and goes on playing until it quits.
FAN_LOG=$out/player_closed.log
# Enabled again through the configuration, whatever the first run's quit left there: where the
# window system closes the fans' window as Qmmp quits, Qmmp takes that for the user's close.
qmmp_configure "$out/player"
qmmp_start "$out/player" "$FAN_LOG" "$out/channels.wav"
wait_for_area 400 || fail "closed: the fans' window never showed: $(area)"
for _ in $(seq 100); do playing && break; sleep 0.1; done
playing || fail "closed: the player did not start playing"
# Closed as a person closes it: the window manager's key to the window brought up.
window=$(xdotool search --sync --onlyvisible --name '^Vindelux Fan$' | head -1)
raise_fans
xdotool key alt+F4
for _ in $(seq 50); do grep -q 'Vindelux Fan: [0-9]* blocks of audio' "$FAN_LOG" && break; sleep 0.1; done
grep -q 'Vindelux Fan: [0-9]* blocks of audio' "$FAN_LOG" || fail "closed: the fans did not stop"
for _ in $(seq 50); do grep -q '^enabled_plugins=$\|^enabled_plugins=@Invalid()' "$out/player/home/.qmmp/qmmprc" && break; sleep 0.1; done
grep -A3 '^\[Visualization\]' "$out/player/home/.qmmp/qmmprc" | grep -q 'vindelux-fan' &&
  fail "closed: Qmmp still lists the plug-in as enabled"
kill -0 "$PLAYER_PID" 2>/dev/null || fail "closed: the player went with the fans' window"
quit_cleanly "closed"
echo "PASS"
