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

# The plug-in says in the player's log where its area shows.
area() { grep -o 'Vindelux Fan: area [0-9]*x[0-9]* at -\?[0-9]*,-\?[0-9]*' "$out/player.log" | tail -1; }
wait_for_area() {  # MIN_WIDTH
  for _ in $(seq 200); do
    local a w
    a=$(area)
    w=$(sed -n 's/.*area \([0-9]*\)x.*/\1/p' <<<"$a")
    [[ -n $w ]] && ((w >= $1)) && return 0
    sleep 0.1
  done
  return 1
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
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
# Where the area is now: the window manager may still move the window after it first shows,
# so this is read again before each look.
read_area() {
  read -r width height x y < <(area | sed 's/.*area \([0-9]*\)x\([0-9]*\) at \(-\?[0-9]*\),\(-\?[0-9]*\)/\1 \2 \3 \4/')
  half=$((width / 2))
}
read_area

at() {  # MS after the playing began, or the last key
  local wait=$((started + $1 - $(now_ms)))
  ((wait <= 0)) || sleep "$((wait / 1000)).$(printf %03d $((wait % 1000)))"
}
# xwd takes the screen in a few milliseconds, so the pictures are close enough together to see
# a fan that turns once in a quarter of a second move between each two.
shot() { xwd -root -silent >"$1.xwd"; }
changed() {  # A B X: whether the half of the area from X differs between pictures A and B
  convert "$1.xwd" -crop "${half}x${height}+$((x + $3))+$y" +repage "$out/half_a.png"
  convert "$2.xwd" -crop "${half}x${height}+$((x + $3))+$y" +repage "$out/half_b.png"
  ! compare -metric AE "$out/half_a.png" "$out/half_b.png" null: 2>/dev/null
}
# Six pictures a tenth of a second apart; counts the steps in which each fan moved.
series() {  # NAME
  local i left=0 right=0
  read_area
  local begun=$(now_ms)
  for i in 0 1 2 3 4 5; do shot "$out/$1_$i"; sleep 0.08; done
  echo "$1: six pictures from $((begun - started)) to $(($(now_ms) - started)) ms" >&2
  for i in 1 2 3 4 5; do
    changed "$out/$1_$((i - 1))" "$out/$1_$i" 0 && left=$((left + 1))
    changed "$out/$1_$((i - 1))" "$out/$1_$i" "$half" && right=$((right + 1))
  done
  convert "$out/$1_0.xwd" -crop "${width}x${height}+${x}+${y}" +repage "$out/$1_area.png"
  rm -f "$out/$1"_*.xwd
  echo "$left $right"
}
# A key to the player's main window, as typed: Ctrl+, pauses and resumes, Ctrl+. stops.
key() {
  local main
  main=$(xdotool search --onlyvisible --name 'Audacious$' | head -1 || true)
  [[ -n $main ]] || fail "the player's main window is gone"
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool key "$1"
}
expect() {  # NAME LEFT RIGHT: each "moves" (in 3 or more of 5 steps) or "stands" (in 1 at most)
  local left right
  read -r left right < <(series "$1")
  echo "$1: the left fan moved in $left of 5 steps, the right one in $right"
  for side in left right; do
    local want=${2} steps=$left
    [[ $side == right ]] && want=$3 steps=$right
    case $want in
      moves) ((steps >= 3)) || fail "$1: the $side fan should turn, it moved in $steps of 5 steps" ;;
      stands) ((steps <= 1)) || fail "$1: the $side fan should stand, it moved in $steps of 5 steps" ;;
    esac
  done
}
# The fans follow the levels of the last 100 records, about 3.7 s of the player's: each check
# waits until they are all of the part it looks at.
at 2000
xwd -root -silent >"$out/screen_loud_left.xwd"
expect loud_left moves stands
at 9000
xwd -root -silent >"$out/screen_loud_right.xwd"
expect loud_right stands moves
key ctrl+comma
started=$(now_ms)
at 4200
expect paused stands stands
# Once they stand, nothing of ours is drawn or handed to the toolkit: the plug-in says in the log
# when they came to rest and when the music brought them back, with the pictures drawn by then.
drawn_by() { grep -o "Vindelux Fan: $1, [0-9]* pictures drawn" "$out/player.log" | tail -1 | grep -o '[0-9]*'; }
for _ in $(seq 30); do [[ -n $(drawn_by 'the fans stand') ]] && break; sleep 0.1; done
at_rest=$(drawn_by 'the fans stand')
[[ -n $at_rest ]] || fail "paused: the plug-in never said its fans stand"
sleep 2  # two paused seconds, in which nothing may be drawn
key ctrl+comma
# The fans turn again from when the player's audio comes back, which the plug-in says.
for _ in $(seq 50); do [[ -n $(drawn_by 'the music is back') ]] && break; sleep 0.1; done
back=$(drawn_by 'the music is back')
[[ -n $back ]] || fail "resumed: the plug-in never said the music is back"
started=$(now_ms)
at 1000
expect resumed stands moves
echo "paused: $at_rest pictures when the fans came to rest, $back when the music came back"
((back == at_rest)) || fail "$((back - at_rest)) pictures drawn while the fans stood"
key ctrl+period
started=$(now_ms)
at 4200
expect stopped stands stands

# The pictures of the whole screen, taken quickly while the music played, for a person to see.
for name in screen_loud_left screen_loud_right; do
  convert "$out/$name.xwd" "$out/$name.png" && rm -f "$out/$name.xwd"
done

# The options window opens at the pointer; its third fan and "Ok" are at fixed places in it.
# Qt's floating visualisation went behind the main window with the keys: brought up again.
if [[ $interface == qt ]]; then xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowraise "$window"; fi
sleep 0.3
read_area
xdotool mousemove $((x + width / 2)) $((y + height / 2))
sleep 0.2
xdotool click 1
# The window is made at the screen's corner and then moved to the pointer: it counts once it
# stands near the pointer.
px=$((x + width / 2)) py=$((y + height / 2))
options=
for _ in $(seq 50); do
  while read -r left top; do
    if ((left > px - 224 && left < px + 224 && top > py - 130 && top < py + 130)); then
      options="$left $top"
    fi
  done < <(xwininfo -root -tree | sed -n 's/.* 224x130+-\?[0-9]*+-\?[0-9]*  +\(-\?[0-9]*\)+\(-\?[0-9]*\)$/\1 \2/p')
  [[ -n $options ]] && break
  sleep 0.1
done
[[ -n $options ]] || fail "a click on the fans opened no options window"
# The window manager knows it by the plug-in's name (task switchers, screen readers).
xwininfo -root -tree | grep ' 224x130+' | grep -q '"Vindelux Fan"' ||
  fail "the options window has no name for the window manager"
import -window root "$out/screen_options.png"
read -r left top <<<"$options"
echo "options window at $left,$top, clicked at $px,$py"
# The third fan, chosen while the music stands, shows in the area at once: the fans are still
# drawn now and then while they stand. The options window opened below the pointer, in the
# area's lower half: the upper half is looked at.
upper_changed() {  # A B
  convert "$1.xwd" -crop "${width}x$((height / 2))+$x+$y" +repage "$out/half_a.png"
  convert "$2.xwd" -crop "${width}x$((height / 2))+$x+$y" +repage "$out/half_b.png"
  ! compare -metric AE "$out/half_a.png" "$out/half_b.png" null: 2>/dev/null
}
((top > py)) || fail "the options window opened above the pointer, over the part of the area looked at"
shot "$out/before_choice"
xdotool mousemove $((left + 203)) $((top + 37)); sleep 0.2; xdotool click 1
chosen=
for _ in $(seq 20); do
  sleep 0.1
  shot "$out/after_choice"
  if upper_changed "$out/before_choice" "$out/after_choice"; then chosen=yes; break; fi
done
rm -f "$out/before_choice.xwd" "$out/after_choice.xwd" "$out/half_a.png" "$out/half_b.png"
[[ -n $chosen ]] || fail "the fan chosen while the music stood did not show"
import -window root "$out/screen_chosen.png"
xdotool mousemove $((left + 178)) $((top + 64)); sleep 0.2; xdotool click 1
settings="$out/player/config/vindelux-fan/Vindelux Fan.ini"
for _ in $(seq 50); do grep -qi '^Fan=2' "$settings" 2>/dev/null && break; sleep 0.1; done
grep -qi '^Fan=2' "$settings" 2>/dev/null || fail "Ok stored no third fan in $settings"
options_shown() { xwininfo -root -tree | grep ' 224x130+' >/dev/null; }
for _ in $(seq 30); do options_shown || break; sleep 0.1; done
if options_shown; then fail "the options window stayed after Ok"; fi

# Quit by the player's own key.
key ctrl+q
for _ in $(seq 100); do kill -0 "$PLAYER_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PLAYER_PID" 2>/dev/null && fail "the player did not quit"
# Whatever the player's group started (its bus) ends with it; an ended process its parent has not yet
# collected counts as gone.
living() { ps -e -o pgid=,stat=,pid=,args= | awk -v group="$PLAYER_PID" '$1 == group && $2 !~ /^Z/'; }
for _ in $(seq 30); do [[ -z $(living) ]] && break; sleep 0.1; done
[[ -z $(living) ]] || fail "processes left behind: $(living)"
PLAYER_PID=
grep -q 'Vindelux Fan: [0-9]* blocks of audio, [0-9]* pictures drawn' "$out/player.log" ||
  fail "the plug-in did not stop with the player"
echo "PASS ($interface)"
