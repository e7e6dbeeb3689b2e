# The fans as a person sees them on a virtual display, for the tests of our plug-ins in real
# players, sourced by them after desktop_session.sh: where the plug-in says in the player's log
# its area shows, pictures of the screen in which each fan turns or stands, and the options window
# a click on the fans opens.
#
# The caller sets out (the folder for pictures) and FAN_LOG (the player's log), and defines
# fail MESSAGE; check_pause_and_stop calls its pause_player, resume_player and stop_player,
# check_options its raise_fans. `started` is when the part being looked at began (now_ms).
#
# wait_for_area MIN_WIDTH          until the plug-in says its area is at least that wide
# read_area                        width height x y half: where the area is now
# at MS                            waits until MS after `started`
# expect NAME LEFT RIGHT           each fan "moves" or "stands" in six pictures
# check_playing                    a file loud on the left, then on the right (make_channel_wav)
# check_pause_and_stop             fans stand while paused, nothing is drawn while they rest,
#                                  they turn again on resume and stand once stopped
# check_options SETTINGS           a click opens the options window at the pointer, a fan chosen
#                                  shows at once, "Ok" stores it in the settings file SETTINGS

now_ms() { echo $(($(date +%s%N) / 1000000)); }

area() { grep -o 'Vindelux Fan: area [0-9]*x[0-9]* at -\?[0-9]*,-\?[0-9]*' "$FAN_LOG" | tail -1; }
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
# Where the area is now: the window manager may still move the window after it first shows,
# so this is read again before each look.
read_area() {
  read -r width height x y < <(area | sed 's/.*area \([0-9]*\)x\([0-9]*\) at \(-\?[0-9]*\),\(-\?[0-9]*\)/\1 \2 \3 \4/')
  half=$((width / 2))
}

at() {  # MS after `started`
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
  local begun
  begun=$(now_ms)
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
# waits until they are all of the part it looks at. `started`: when the file began to play.
check_playing() {
  at 2000
  xwd -root -silent >"$out/screen_loud_left.xwd"
  expect loud_left moves stands
  at 9000
  xwd -root -silent >"$out/screen_loud_right.xwd"
  expect loud_right stands moves
  # The pictures of the whole screen, taken quickly while the music played, for a person to see.
  for name in screen_loud_left screen_loud_right; do
    convert "$out/$name.xwd" "$out/$name.png" && rm -f "$out/$name.xwd"
  done
}

# Once they stand, nothing of ours is drawn or handed to the toolkit: the plug-in says in the log
# when they came to rest and when the music brought them back, with the pictures drawn by then.
drawn_by() { grep -o "Vindelux Fan: $1, [0-9]* pictures drawn" "$FAN_LOG" | tail -1 | grep -o '[0-9]*'; }
check_pause_and_stop() {
  pause_player
  started=$(now_ms)
  at 4200
  expect paused stands stands
  for _ in $(seq 30); do [[ -n $(drawn_by 'the fans stand') ]] && break; sleep 0.1; done
  local at_rest back
  at_rest=$(drawn_by 'the fans stand')
  [[ -n $at_rest ]] || fail "paused: the plug-in never said its fans stand"
  sleep 2  # two paused seconds, in which nothing may be drawn
  resume_player
  # The fans turn again from when the player's audio comes back, which the plug-in says.
  for _ in $(seq 50); do [[ -n $(drawn_by 'the music is back') ]] && break; sleep 0.1; done
  back=$(drawn_by 'the music is back')
  [[ -n $back ]] || fail "resumed: the plug-in never said the music is back"
  started=$(now_ms)
  at 1000
  expect resumed stands moves
  echo "paused: $at_rest pictures when the fans came to rest, $back when the music came back"
  ((back == at_rest)) || fail "$((back - at_rest)) pictures drawn while the fans stood"
  stop_player
  started=$(now_ms)
  at 4200
  expect stopped stands stands
}

# The options window opens at the pointer; its third fan and "Ok" are at fixed places in it.
check_options() {  # SETTINGS
  local settings=$1
  raise_fans
  sleep 0.3
  read_area
  xdotool mousemove $((x + width / 2)) $((y + height / 2))
  sleep 0.2
  xdotool click 1
  # The window is made at the screen's corner and then moved to the pointer: it counts once it
  # stands near the pointer.
  local px=$((x + width / 2)) py=$((y + height / 2)) options= left top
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
  ((top > py)) || fail "the options window opened above the pointer, over the part of the area looked at"
  shot "$out/before_choice"
  xdotool mousemove $((left + 203)) $((top + 37)); sleep 0.2; xdotool click 1
  local chosen=
  for _ in $(seq 20); do
    sleep 0.1
    shot "$out/after_choice"
    if upper_changed "$out/before_choice" "$out/after_choice"; then chosen=yes; break; fi
  done
  rm -f "$out/before_choice.xwd" "$out/after_choice.xwd" "$out/half_a.png" "$out/half_b.png"
  [[ -n $chosen ]] || fail "the fan chosen while the music stood did not show"
  import -window root "$out/screen_chosen.png"
  xdotool mousemove $((left + 178)) $((top + 64)); sleep 0.2; xdotool click 1
  for _ in $(seq 50); do grep -qi '^Fan=2' "$settings" 2>/dev/null && break; sleep 0.1; done
  grep -qi '^Fan=2' "$settings" 2>/dev/null || fail "Ok stored no third fan in $settings"
  for _ in $(seq 30); do options_shown || break; sleep 0.1; done
  if options_shown; then fail "the options window stayed after Ok"; fi
}
upper_changed() {  # A B
  convert "$1.xwd" -crop "${width}x$((height / 2))+$x+$y" +repage "$out/half_a.png"
  convert "$2.xwd" -crop "${width}x$((height / 2))+$x+$y" +repage "$out/half_b.png"
  ! compare -metric AE "$out/half_a.png" "$out/half_b.png" null: 2>/dev/null
}
options_shown() { xwininfo -root -tree | grep ' 224x130+' >/dev/null; }
