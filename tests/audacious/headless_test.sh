#!/usr/bin/env bash
# The real Audacious without an interface (--headless), our plug-in enabled: it adds itself as a
# visualiser, so the player's audio reaches the module, which draws the fans off screen; the
# player plays a short file to its end, quits by itself and the plug-in stops with it, leaving its
# settings in the user's own file since the player's folder takes none.
# Usage: headless_test.sh BUILD_BIN OUT_DIR [PRELOAD]
#   PRELOAD: the sanitizer runtimes a sanitized plug-in needs in an unsanitized player
set -euo pipefail
build_bin=$1 out=$2
PLAYER_PRELOAD=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/audacious/player_prefix.sh
. "$here/player_prefix.sh"
trap player_stop EXIT
fail() { echo "FAIL: $*" >&2; echo "player log: $out/player.log" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
player_prepare "$out/player" "$build_bin"
make_channel_wav "$out/channels.wav" 2 2
# No display: the plug-in needs none, and the player must not find one.
unset DISPLAY WAYLAND_DISPLAY
player_start "$out/player" "$out/player.log" --headless -V --quit-after-play \
  "$out/channels.wav"
for _ in $(seq 300); do kill -0 "$PLAYER_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PLAYER_PID" 2>/dev/null && fail "the player did not quit after playing"
wait "$PLAYER_PID" || fail "the player ended with code $?"
PLAYER_PID=

grep -E 'runtime error|AddressSanitizer|LeakSanitizer' "$out/player.log" && fail "the sanitizers reported"
report=$(grep -o 'Vindelux Fan: [0-9]* blocks of audio, [0-9]* pictures drawn' "$out/player.log") ||
  fail "the plug-in did not report when it stopped"
# Our lines name our files bare, as the player's own plug-ins do, without the build's folders.
line=$(grep 'Vindelux Fan: [0-9]* blocks of audio' "$out/player.log")
[[ $line =~ ^[A-Z]+\ [a-z_]+\.cpp:[0-9]+\  ]] || fail "the log names a folder: $line"
read -r blocks pictures < <(sed 's/.*: \([0-9]*\) blocks.*, \([0-9]*\) pictures.*/\1 \2/' <<<"$report")
echo "$report"
# Four seconds of audio come as about 120 blocks; half of them is plenty for a loaded machine.
((blocks >= 60)) || fail "only $blocks blocks of audio reached the fans"
# A picture at each tick of the clock at which the fans turned: about 130 in four seconds.
((pictures >= 60)) || fail "only $pictures pictures drawn for $blocks blocks"
[[ -f "$out/player/config/vindelux-fan/Vindelux Fan.ini" ]] || fail "no settings in the user's own file"
echo "PASS"
