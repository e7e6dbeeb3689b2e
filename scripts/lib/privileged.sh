# Shared by the set-up scripts (sourced): running what needs root, and apt's index update.

# Runs a command as root: directly when we are root, through sudo otherwise.
privileged() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "error: '$*' needs root; run this script as root or install sudo and allow this user to use it" >&2
    exit 1
  fi
}

# How long apt-get waits for a package lock that another installer holds (a fresh desktop's
# automatic updates hold it for minutes after boot) before it gives up.
apt_lock_seconds=${VF_APT_LOCK_SECONDS:-900}

# True when another program holds dpkg's front-end lock. Read from /proc/locks, which needs no root:
# a POSIX lock there names the locked file by its device and inode.
dpkg_lock_held() {
  local lock=/var/lib/dpkg/lock-frontend dev id
  [[ -e $lock && -r /proc/locks ]] || return 1
  dev=$(stat -c %d "$lock")
  printf -v id '%02x:%02x:%d' $(((dev >> 8) & 0xfff)) $(((dev & 0xff) | ((dev >> 12) & 0xfff00))) \
    "$(stat -c %i "$lock")"
  grep -q " $id " /proc/locks
}

# apt-get as root, waiting up to apt_lock_seconds for another installer's lock instead of failing
# at once, and saying so when it waits.
apt_get() {
  if dpkg_lock_held; then
    echo "another installer holds the package lock; waiting for it (at most ${apt_lock_seconds} s)" >&2
  fi
  privileged apt-get -o DPkg::Lock::Timeout="$apt_lock_seconds" "$@"
}

# apt-get update, tried again after a pause when an index download fails (a mirror that is
# synchronising serves indexes whose sizes do not match for a while).
apt_update_with_retries() {
  local attempt
  for attempt in 1 2 3 4; do
    if apt_get update -qq; then return 0; fi
    echo "apt-get update failed (attempt $attempt); trying again in $((attempt * 15)) s" >&2
    sleep $((attempt * 15))
  done
  echo "error: apt-get update kept failing" >&2
  exit 1
}
