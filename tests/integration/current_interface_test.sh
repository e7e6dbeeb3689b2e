#!/usr/bin/env bash
# The substitute host as a current player: fanhost --interface current finds the module's plug-in
# header, initialises it with its core, drives the visualisation it registers and finalises it,
# leaving no reference to its core behind. The settings live in the player's configuration
# (fanhost.ini in the profile folder, "Profile" beside fanhost unless --profile names one): a choice
# the plug-in kept in its own file there before is taken over once and the file left as it was; a
# player without a configuration leaves the plug-in its file; nothing is written beside the host.
# Usage: current_interface_test.sh BIN_DIR WORK_DIR
set -euo pipefail
bin=$1
work=$2
rm -rf "$work"
mkdir -p "$work/player"
# fanhost names the profile folder it finds beside itself by its real path, so the expected lines
# use that path too where the work folder is reached through a symbolic link.
work=$(cd -P "$work" && pwd)
cp "$bin/fanhost" "$bin/VindeluxFan.so" "$bin/libvindelux-platform.so" "$work/player/"
export XDG_CONFIG_HOME="$work/config"

run() {
  if ! env -u DISPLAY -u WAYLAND_DISPLAY "$work/player/fanhost" --interface current --headless --seconds 1 "$@" \
    >"$work/run.log" 2>&1; then
    echo "fanhost failed:"; cat "$work/run.log"; exit 1
  fi
}
expect_said() {
  if ! grep -qxF -- "$1" "$work/run.log"; then
    echo "expected fanhost to say '$1'; it said:"; cat "$work/run.log"; exit 1
  fi
}

run --snapshot "$work/defaults.png"
expect_said "plug-in: Vindelux Fan, Spinning fans that turn faster as the music gets louder, by The Vindelux Fan developers, categories 4"
expect_said "profile: $work/player/Profile"
expect_said "visualisation: Vindelux Fan"
expect_said "Finalize -> 0"
if grep -q "still holds" "$work/run.log"; then cat "$work/run.log"; exit 1; fi
grep -q "^t=  1.0s  level L=" "$work/run.log" || { echo "no frames were drawn:"; cat "$work/run.log"; exit 1; }
config="$work/player/Profile/fanhost.ini"
tr -d "\r" <"$config" 2>/dev/null | grep -qx "Speed=10" || { echo "no settings in the player's configuration:"; ls -R "$work"; exit 1; }
[[ ! -e "$work/player/Profile/Vindelux Fan.ini" && ! -e "$work/player/PlugIns" && ! -e "$XDG_CONFIG_HOME" ]] ||
  { echo "settings went elsewhere:"; ls -R "$work"; exit 1; }

# A choice the plug-in kept in the profile folder before is taken over, the file left as it was.
mkdir -p "$work/profile"
choice=$'[Options]\nFan=1\nBackground=4\nSpeed=20\n; mine\n'
printf '%s' "$choice" >"$work/profile/Vindelux Fan.ini"
run --profile "$work/profile/" --snapshot "$work/chosen.png"
expect_said "profile: $work/profile/"
[[ "$(cat "$work/profile/Vindelux Fan.ini"; echo .)" == "$choice." ]] ||
  { echo "the stored choice changed:"; cat "$work/profile/Vindelux Fan.ini"; exit 1; }
if cmp -s "$work/defaults.png" "$work/chosen.png"; then
  echo "the stored choice was not read: the picture is the defaults' one"; exit 1
fi
tr -d "\r" <"$work/profile/fanhost.ini" | grep -qx "Background=4" ||
  { echo "the configuration did not take the choice over:"; cat "$work/profile/fanhost.ini"; exit 1; }
# Afterwards the configuration's values hold, whatever the old file says.
printf '[Options]\nFan=0\nBackground=0\nSpeed=10\n' >"$work/profile/Vindelux Fan.ini"
run --profile "$work/profile/" --snapshot "$work/again.png"
if cmp -s "$work/defaults.png" "$work/again.png"; then
  echo "the old file's values were read again instead of the configuration's"; exit 1
fi

# Without a configuration the plug-in keeps its file in the profile folder, as before.
mkdir -p "$work/plain"
run --profile "$work/plain" --no-config-service
expect_said "configuration: none"
tr -d "\r" <"$work/plain/Vindelux Fan.ini" 2>/dev/null | grep -qx "Speed=10" ||
  { echo "no settings file in the profile folder:"; ls -R "$work/plain"; exit 1; }
[[ ! -e "$work/plain/fanhost.ini" ]] || { echo "a configuration was written"; exit 1; }

# Started on a thread that never dispatches messages: the run still ends cleanly.
run --profile "$work/plain" --init-thread none
expect_said "the visualisation starts on a thread that never dispatches messages"
expect_said "Finalize -> 0"
echo "ok: the current interface, its visualisation, its configuration and its profile folder"
