# shellcheck shell=bash
# Shared by scripts/test-all.sh (sourced): one lane's tests, with a second run only for the tests
# that may lose to the window system's timing.
#
# vf_lane_tests LANE COMMAND...
#   COMMAND runs the lane's CTest (a `ctest --preset LANE` call, perhaps through with-wine.sh); it
#   is run again with a listing option or --rerun-failed appended. Every test runs once. When some
#   fail and every one of them carries the label window-timing (tests that drive real windows by
#   pointer and keys, where wine's stale pointer place or a window manager placing a window late
#   can beat them on a busy machine), those run once more; any other failure, and any failure in a
#   sanitizer lane, fails the lane at once. Returns nonzero when the lane failed; sets
#   vf_second_run to the names of the tests that passed only on their second run.
vf_second_run=()

# Names joined with commas.
vf_join() {
  local IFS=,
  local joined="$*"
  echo "${joined//,/, }"
}

# The tests named in a lane's log of failed tests (lines "NUMBER:NAME").
vf_failed_tests() {
  local line
  while IFS= read -r line; do echo "${line#*:}"; done <"$1"
}

vf_lane_tests() {
  local lane=$1
  shift
  local failed_log="build/$lane/Testing/Temporary/LastTestsFailed.log"
  vf_second_run=()
  # A log left by an earlier run must not pass for this one's.
  rm -f "$failed_log"
  if "$@"; then
    echo "=== lane $lane passed ==="
    return 0
  fi
  if [[ ! -s $failed_log ]]; then
    echo "=== lane $lane failed before any test failed (see CTest's output above) ==="
    return 1
  fi
  local failed=()
  mapfile -t failed < <(vf_failed_tests "$failed_log")
  case "$lane" in
    linux-asan|linux-tsan)
      echo "=== lane $lane failed: ${#failed[@]} failed, and a sanitizer lane runs none again:" \
           "$(vf_join "${failed[@]}") ==="
      return 1
      ;;
  esac
  # The labelled tests alone, not the fixtures they bring along.
  local labelled
  if ! labelled=$("$@" -N -L '^window-timing$' -FA '.*' | sed -n 's/^ *Test *#[0-9]*: //p'); then
    echo "=== lane $lane failed: its window-timing tests could not be listed ==="
    return 1
  fi
  local name unlabelled=()
  for name in "${failed[@]}"; do
    grep -qxF -- "$name" <<<"$labelled" || unlabelled+=("$name")
  done
  if ((${#unlabelled[@]})); then
    echo "=== lane $lane failed: ${#failed[@]} failed, ${#unlabelled[@]} of them not labelled" \
         "window-timing: $(vf_join "${unlabelled[@]}") ==="
    return 1
  fi
  echo "=== lane $lane: ${#failed[@]} window-timing test(s) failed, running them once more:" \
       "$(vf_join "${failed[@]}") ==="
  if ! "$@" --rerun-failed; then
    local twice=()
    [[ -s $failed_log ]] && mapfile -t twice < <(vf_failed_tests "$failed_log")
    echo "=== lane $lane failed: failed on the second run too: $(vf_join "${twice[@]}") ==="
    return 1
  fi
  # shellcheck disable=SC2034 # read by the script that sourced this
  vf_second_run=("${failed[@]}")
  echo "=== lane $lane passed; ${#failed[@]} test(s) passed only on their second run:" \
       "$(vf_join "${failed[@]}") ==="
}
