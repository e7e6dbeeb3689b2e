#!/usr/bin/env bash
# vindelux-fan-export end to end: a generated track becomes an MP4 and a WebM that GStreamer reads
# back with a picture and sound as long as the track (and a still of one, for the README); every failure says why in one line, exits
# non-zero and leaves neither the output nor its part file; ^C on a terminal (where the progress
# line shows) stops it the same way.
# Usage: export_test.sh EXPORT OUT_DIR
set -euo pipefail
export_command=$1 out=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out/config"
# No saved settings of the person running the tests: the defaults.
export XDG_CONFIG_HOME=$out/config

# Three seconds exactly: 30 buffers of a tenth of a second.
gst-launch-1.0 -q audiotestsrc wave=sine num-buffers=30 samplesperbuffer=4410 \
  ! audio/x-raw,rate=44100,channels=2 ! wavenc ! filesink location="$out/tone.wav"
input_seconds=3

# Any part file left in a folder.
parts_in() { find "$1" -maxdepth 1 -name '.*.part-*' -print; }

fps=25
for extension in mp4 webm; do
  video=$out/tone.$extension
  "$export_command" "$out/tone.wav" "$video" --size 320x240 --fps $fps --fan 1 \
    2>"$out/$extension.log" || fail "$extension: exit $?: $(cat "$out/$extension.log")"
  [[ -s $out/$extension.log ]] && fail "$extension: said something off a terminal: $(cat "$out/$extension.log")"
  [[ -z $(parts_in "$out") ]] || fail "$extension: a part file is left: $(parts_in "$out")"
  gst-discoverer-1.0 "$video" >"$out/$extension.discovered" || fail "$extension: not readable"
  report=$(cat "$out/$extension.discovered")
  grep -q 'video #' <<<"$report" || fail "$extension: no video stream: $report"
  grep -q 'audio #' <<<"$report" || fail "$extension: no audio stream: $report"
  if ! grep -q 'Width: 320' <<<"$report" || ! grep -q 'Height: 240' <<<"$report"; then
    fail "$extension: not 320 x 240: $report"
  fi
  duration=$(sed -n 's/^ *Duration: \([0-9]*\):\([0-9]*\):\([0-9.]*\)$/\1 \2 \3/p' <<<"$report")
  [[ -n $duration ]] || fail "$extension: no duration: $report"
  # Within a frame of the input's length.
  awk -v d="$duration" -v want=$input_seconds -v fps=$fps 'BEGIN {
        split(d, p, " "); s = p[1] * 3600 + p[2] * 60 + p[3]
        diff = s - want; if (diff < 0) diff = -diff
        exit !(diff <= 1 / fps) }' ||
    fail "$extension: lasts $duration, not $input_seconds s within a frame"
  echo "$extension: $(grep -E 'video #|audio #' <<<"$report" | tr -s ' ' | tr '\n' ' ')lasting $duration"
done

# A still of an exported video, as the README shows one: the fans over a background of their own.
"$export_command" "$out/tone.wav" "$out/still.mp4" --size 960x540 --background 3 2>/dev/null ||
  fail "the still's export failed"
gst-launch-1.0 -q filesrc location="$out/still.mp4" ! decodebin ! videoconvert ! videorate \
  ! video/x-raw,format=RGB,framerate=1/1 ! pngenc ! multifilesink location="$out/still-%d.png"
[[ -s $out/still-2.png ]] || fail "no still two seconds into the exported video"
echo "still: $out/still-2.png"

"$export_command" --help | grep -q '^Usage: vindelux-fan-export INPUT OUTPUT' ||
  fail "--help does not show the usage"

# The failures: name | what the one line says (extended regular expression) | exit code | the
# arguments after the input (at most one word each; @ stands for the folder of the cases).
fixtures=$out/fixtures
mkdir -p "$fixtures"
echo "a text, not audio" >"$fixtures/notes.txt"
gst-launch-1.0 -q videotestsrc num-buffers=1 ! video/x-raw,width=64,height=48 ! pngenc \
  ! filesink location="$fixtures/picture.png"
mkdir -p "$out/cases/read-only"
chmod a-w "$out/cases/read-only"
# An installation without any plug-ins: no muxer, no encoder.
mkdir -p "$out/no-plugins"
cases=(
  "missing input|cannot read .*/missing\.wav: No such file or directory|1|$fixtures/missing.wav @/out.mp4"
  "a text file|notes\.txt is not a file GStreamer can decode|1|$fixtures/notes.txt @/out.mp4"
  "a picture, no audio|picture\.png has no audio stream|1|$fixtures/picture.png @/out.mp4"
  "unknown extension|cannot tell the format of .*out\.avi from its extension: \.mp4, \.webm, \.mkv|2|$out/tone.wav @/out.avi"
  "a missing folder|cannot write in the folder .*/absent: No such file or directory|1|$out/tone.wav @/absent/out.mp4"
  "a read-only folder|cannot write in the folder .*/read-only: Permission denied|1|$out/tone.wav @/read-only/out.mp4"
  "--fan out of range|--fan 3 is out of range: 0 to 2|2|$out/tone.wav @/out.mp4 --fan 3"
  "no muxer installed|the GStreamer element mp4mux is not installed \(it is in the Debian package gstreamer1\.0-plugins-good\)|1|$out/tone.wav @/out.mp4"
)
failed=0
for case in "${cases[@]}"; do
  IFS='|' read -r name message code arguments <<<"$case"
  # root writes in a read-only folder all the same.
  if [[ $name == "a read-only folder" ]] && ((EUID == 0)); then
    echo "skipped: $name (root writes anyway)"
    continue
  fi
  environment=()
  [[ $name == "no muxer installed" ]] &&
    environment=(GST_PLUGIN_SYSTEM_PATH_1_0="$out/no-plugins" GST_PLUGIN_PATH= GST_REGISTRY="$out/no-plugins.registry")
  read -r -a words <<<"${arguments//@/$out/cases}"
  status=0
  env "${environment[@]}" "$export_command" "${words[@]}" 2>"$out/case.log" || status=$?
  said=$(cat "$out/case.log")
  problems=()
  ((status == code)) || problems+=("exit $status, not $code")
  [[ $(wc -l <"$out/case.log") -eq 1 ]] || problems+=("not one line")
  grep -Eq "^vindelux-fan-export: (.*/)?$message" "$out/case.log" || problems+=("not the message wanted")
  leftovers=$(find "$out/cases" -type f)
  [[ -z $leftovers ]] || problems+=("files left: $leftovers")
  # Each case is judged by what it left alone.
  find "$out/cases" -type f -delete
  if ((${#problems[@]})); then
    echo "FAIL: $name: $(IFS=';'; echo "${problems[*]}"): $said" >&2
    failed=1
  else
    echo "$name: $said"
  fi
done
((failed == 0)) || exit 1

# ^C on a terminal, as a person stops it: the first progress line, then the stop.
long=$out/long.wav
gst-launch-1.0 -q audiotestsrc wave=pink-noise num-buffers=200 samplesperbuffer=4410 \
  ! audio/x-raw,rate=44100,channels=2 ! wavenc ! filesink location="$long"
printf -v command '%q ' "$export_command" "$long" "$out/cases/long.mp4"
coproc terminal { script -qefc "$command" /dev/null; }
# shellcheck disable=SC2154  # set by coproc
terminal_pid=$terminal_PID
line='' estimated=''
# The line is rewritten in place, each version after a carriage return; the first ones may come
# before any frame is done, without an estimate yet.
while IFS= read -r -d $'\r' line <&"${terminal[0]}"; do
  if [[ $line =~ ^\ *[0-9]+%\ +[0-9]+\.[0-9]x\ +[0-9]+:[0-9]{2}\ left ]]; then
    estimated=1
    break
  fi
done
[[ -n $estimated ]] || fail "no progress line on a terminal: $(printf '%q' "$line")"
echo "progress: $(printf '%q' "$line")"
printf '\003' >&"${terminal[1]}"
said=$(cat <&"${terminal[0]}")
status=0
wait "$terminal_pid" || status=$?
((status == 130)) || fail "^C: exit $status, not 130: $said"
grep -q 'vindelux-fan-export: stopped by SIGINT; .*long\.mp4 not written' <<<"$said" ||
  fail "^C: not said why: $(printf '%q' "$said")"
[[ -z $(find "$out/cases" -type f) ]] || fail "^C: files left: $(find "$out/cases" -type f)"
echo "^C: stopped by SIGINT, nothing left"
