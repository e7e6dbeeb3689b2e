# What the tests of our plug-ins in real players share, sourced by them: a virtual display of
# their own, and the track they play.
#
# make_channel_wav FILE [L R]      a stereo WAV: L s (5) loud left and silent right, then R s (16)
#                                  the reverse
# display_start DIR [SCREEN]       a virtual display of its own (DISPLAY, a free one) with a
#                                  window manager, their logs in DIR (DISPLAY_SERVER_PID: the X
#                                  server); display_stop ends both
# group_stop PGID                  ends that process group (started by this shell): asked first,
#                                  killed after five seconds
# group_left PGID                  the processes of that group still running, after waiting up to
#                                  three seconds for them to end

make_channel_wav() {
  # 8-bit unsigned PCM at 22050 frames a second: a 105 Hz square wave at 0.875 of full scale on the
  # loud side, silence on the quiet one (the smallest step 8 bits have would already be a level of
  # 1 of 100, which turns a fan by a frame every few ticks). The fans follow the average of about
  # four seconds of levels, so each part lasts five seconds or more.
  local file=$1 left_seconds=${2:-5} right_seconds=${3:-16} loud_left loud_right i
  loud_left="" loud_right=""
  for i in $(seq 105); do loud_left+=$'\xf0\x80'; loud_right+=$'\x80\xf0'; done
  for i in $(seq 105); do loud_left+=$'\x10\x80'; loud_right+=$'\x80\x10'; done
  local data
  data=$(mktemp)
  repeat_to() {
    local chunk=$1 bytes=$2
    while ((${#chunk} < bytes)); do chunk+=$chunk; done
    printf '%s' "${chunk:0:bytes}"
  }
  repeat_to "$loud_left" $((2 * 22050 * left_seconds)) >>"$data"
  repeat_to "$loud_right" $((2 * 22050 * right_seconds)) >>"$data"
  le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 24 & 255)))"; }
  local size
  size=$(stat -c %s "$data")
  {
    printf 'RIFF'; le32 $((36 + size)); printf 'WAVEfmt '; le32 16
    printf '\x01\x00\x02\x00'; le32 22050; le32 44100; printf '\x02\x00\x08\x00'
    printf 'data'; le32 "$size"
    cat "$data"
  } >"$file"
  rm -f "$data"
}

display_start() {
  local dir=$1 screen=${2:-1024x768x24} number=""
  # The server takes a free display and names it once it accepts clients: no other run's display
  # can be ours, and the wait ends when the server is ready (or has given up).
  rm -f "$dir/display.fifo"
  mkfifo "$dir/display.fifo"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display.fifo" \
    >"$dir/xvfb.log" 2>&1 &
  DISPLAY_SERVER_PID=$!
  read -r number <"$dir/display.fifo" || true
  rm -f "$dir/display.fifo"
  [[ -n $number ]] || { echo "Xvfb did not start: $(cat "$dir/xvfb.log")" >&2; return 1; }
  export DISPLAY=":$number"
  openbox >"$dir/openbox.log" 2>&1 &
  DISPLAY_WM_PID=$!
}

display_stop() {
  [[ -n ${DISPLAY_WM_PID:-} ]] && kill "$DISPLAY_WM_PID" 2>/dev/null
  [[ -n ${DISPLAY_SERVER_PID:-} ]] && kill "$DISPLAY_SERVER_PID" 2>/dev/null
  DISPLAY_WM_PID='' DISPLAY_SERVER_PID=''
}

group_left() {
  # An ended process its parent has not yet collected counts as gone.
  local living
  for _ in $(seq 30); do
    living=$(ps -e -o pgid=,stat=,pid=,args= | awk -v group="$1" '$1 == group && $2 !~ /^Z/')
    [[ -z $living ]] && return 0
    sleep 0.1
  done
  echo "$living"
}

group_stop() {
  kill -TERM -- "-$1" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 -- "-$1" 2>/dev/null || break; sleep 0.1; done
  kill -KILL -- "-$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
