# Audacious as the tests run it, sourced by them: the real player, in a folder of its own under
# the build tree, with our plug-ins among its own and a private configuration, its audio going
# nowhere and every process it starts ended with the test.
#
# Audacious finds its plug-ins relative to its executable: a copy of it in PREFIX/bin looks in
# PREFIX/lib/<arch>/audacious, where links to the installed plug-ins and to ours stand.
#
# player_prepare DIR PLUGINS       makes DIR/prefix with our plug-ins from the folder PLUGINS,
#                                  DIR/config and the registry of enabled plug-ins
# player_start DIR LOG ARGS...     starts the player in the background (PLAYER_PID: its process group;
#                                  PLAYER_PRELOAD: libraries preloaded into the player alone;
#                                  PLAYER_LIBRARY_PATH: where else it finds libraries)
# player_stop                      ends the player and all it started, whatever state it is in
# And, from tests/support/desktop_session.sh, make_channel_wav and display_start/display_stop.

# shellcheck source=tests/support/desktop_session.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/desktop_session.sh"

player_prepare() {
  local dir=$1 ours
  ours=$(cd "$2" && pwd)
  rm -rf "$dir"
  mkdir -p "$dir/prefix/bin" "$dir/prefix/share" "$dir/config" "$dir/data" "$dir/cache"
  cp "$(command -v audacious)" "$dir/prefix/bin/audacious"
  ln -s /usr/share/audacious "$dir/prefix/share/audacious"
  local system plugins
  system=$(pkg-config --variable=plugin_dir audacious)
  plugins="$dir/prefix/${system#/usr/}"
  for folder in "$system"/*/; do
    mkdir -p "$plugins/$(basename "$folder")"
    ln -s "$folder"*.so "$plugins/$(basename "$folder")/"
  done
  mkdir -p "$plugins/Visualization"
  ln -sf "$ours/vindelux-fan-gtk.so" "$ours/vindelux-fan-qt.so" "$plugins/Visualization/"

  # A first run without an interface writes the registry of every plug-in found; then ours and
  # the SDL output (to SDL's silent driver) are enabled, every other output disabled.
  player_start "$dir" "$dir/registry.log" -H
  local registry="$dir/config/audacious/plugin-registry"
  for _ in $(seq 50); do [[ -f $dir/config/audacious/playlist-state || -d $dir/config/audacious/playlists ]] && break; sleep 0.1; done
  player_stop
  [[ -f $registry ]] || { echo "the player wrote no plug-in registry" >&2; return 1; }
  # A plug-in's path is the rest of its line: the build tree may lie in a folder with spaces.
  awk '
    /^[a-z]+ \// { path = substr($0, length($1) + 2) }
    /^enabled / {
      if (path ~ /\/Output\//) $0 = "enabled " (path ~ /\/sdlout\.so$/ ? 1 : 0)
      else if (path ~ /\/vindelux-fan-(gtk|qt)\.so$/) $0 = "enabled 1"
    }
    { print }' "$registry" >"$registry.new" && mv "$registry.new" "$registry"
  [[ $(player_listed "$dir") == 2 ]] || { echo "the player did not list both of our plug-ins" >&2; return 1; }
}

# How many of our plug-ins the player's registry lists by name, each loaded once to be listed.
player_listed() {
  awk '/^[a-z]+ \// { ours = (substr($0, length($1) + 2) ~ /\/vindelux-fan-(gtk|qt)\.so$/) }
       ours && $0 == "name Vindelux Fan" { n++ }
       END { print n + 0 }' "$1/config/audacious/plugin-registry"
}

player_start() {
  local dir=$1 log=$2
  shift 2
  # Its own session bus (the player registers on it) and process group, so that nothing of it
  # outlives player_stop.
  XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache" \
    SDL_AUDIODRIVER=dummy PULSE_SERVER=unix:/nonexistent \
    setsid dbus-run-session -- env ${PLAYER_PRELOAD:+LD_PRELOAD="$PLAYER_PRELOAD"} \
    ${PLAYER_LIBRARY_PATH:+LD_LIBRARY_PATH="$PLAYER_LIBRARY_PATH"} \
    "$dir/prefix/bin/audacious" "$@" >"$log" 2>&1 &
  PLAYER_PID=$!
}

player_stop() {
  [[ -n ${PLAYER_PID:-} ]] || return 0
  group_stop "$PLAYER_PID"
  PLAYER_PID=
}
