# Qmmp as the tests run it, sourced by them: the real player with a private configuration under
# the build tree, its plug-in folder our own (links to Qmmp's plug-ins, and ours as its only
# visualisation), its audio going to its null output and every process it starts ended with the
# test.
#
# Qmmp takes its plug-in folder from QMMP_PLUGINS and its configuration from $HOME/.qmmp. A
# running Qmmp answers the next one's command line on a socket named after the user in /tmp: the
# test runs in a /tmp of its own where it can (private_tmp), so that no other Qmmp of the machine
# takes its commands or sends it theirs.
#
# private_tmp "$0" "$@"            at a test's start: runs the test again in a mount namespace of
#                                  its own with an empty /tmp; returns in that run (or where no
#                                  namespace can be made, with a warning)
# qmmp_prepare DIR PLUGIN          DIR/plugins with our plug-in file PLUGIN, DIR/home with the
#                                  configuration that enables it and the null output
# qmmp_configure DIR               that configuration written again
# qmmp_start DIR LOG ARGS...       starts the player in the background (PLAYER_PID: its process
#                                  group; PLAYER_PRELOAD: libraries preloaded into the player alone)
# qmmp_command DIR ARGS...         the player's command line, answered by the running player
# qmmp_stop                        ends the player and all it started, whatever state it is in

private_tmp() {
  local script=$1
  shift
  if [[ -z ${VF_PRIVATE_TMP:-} ]]; then
    if unshare --user --map-root-user --mount true 2>/dev/null; then
      VF_PRIVATE_TMP=1 exec unshare --user --map-root-user --mount --propagation private \
        bash "$script" "$@"
    fi
    echo "warning: no mount namespace here: Qmmp's socket in /tmp is shared with other Qmmps" >&2
    return 0
  fi
  mount -t tmpfs tmpfs /tmp || { echo "no private /tmp" >&2; return 1; }
}

qmmp_prepare() {
  local dir=$1 plugin
  plugin=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
  rm -rf "$dir"
  mkdir -p "$dir/plugins/Visual" "$dir/home/.qmmp" "$dir/config"
  local folder
  for folder in /usr/lib/qmmp/plugins/*/; do
    [[ $(basename "$folder") == Visual ]] || ln -s "$folder" "$dir/plugins/$(basename "$folder")"
  done
  ln -s "$plugin" "$dir/plugins/Visual/"
  qmmp_configure "$dir"
}

# The player's configuration for DIR: the null output, the skinned interface and our plug-in
# enabled, as a person's tick in its settings leaves it.
qmmp_configure() {
  cat >"$1/home/.qmmp/qmmprc" <<'RC'
[Output]
current_plugin=null

[Ui]
current_plugin=skinned

[Visualization]
enabled_plugins=vindelux-fan
RC
}

# The player's environment for DIR (absolute): VAR=VALUE words for env.
qmmp_environment() {
  local dir=$1
  QMMP_ENV=(HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/home/.local/share"
            XDG_CACHE_HOME="$dir/home/.cache" QMMP_PLUGINS="$dir/plugins"
            PULSE_SERVER=unix:/nonexistent)
}

qmmp_start() {
  local dir=$1 log=$2
  shift 2
  qmmp_environment "$dir"
  # Its own session bus and process group, so that nothing of it outlives qmmp_stop.
  env "${QMMP_ENV[@]}" setsid dbus-run-session -- \
    env ${PLAYER_PRELOAD:+LD_PRELOAD="$PLAYER_PRELOAD"} qmmp "$@" >"$log" 2>&1 &
  PLAYER_PID=$!
}

qmmp_command() {
  local dir=$1
  shift
  qmmp_environment "$dir"
  env "${QMMP_ENV[@]}" qmmp "$@" >/dev/null 2>&1
}

qmmp_stop() {
  [[ -n ${PLAYER_PID:-} ]] || return 0
  group_stop "$PLAYER_PID"
  PLAYER_PID=
}
