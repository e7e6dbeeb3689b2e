#!/usr/bin/env bash
# Builds every lane and runs its tests: linux, linux-asan, linux-tsan (only the tests labelled
# threads), win64 (under wine64), win32 (the shipping 32-bit DLL: its file checks, and the whole
# suite under 32-bit wine where the machine can run 32-bit programs). Stops at the first lane that
# fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

lanes=("$@")
((${#lanes[@]})) || lanes=(linux linux-asan linux-tsan win64 win32)
# The last line says what really ran: a lane that could run only part of its suite is named.
partial=()
# Every test runs once; only the tests labelled window-timing get a second run, and never in a
# sanitizer lane (scripts/lib/lane-tests.sh).
# shellcheck source=scripts/lib/lane-tests.sh
. "$root/scripts/lib/lane-tests.sh"
# The tests that passed only on their second run, by lane, for the last line.
second_runs=()
second_count=0
for lane in "${lanes[@]}"; do
  echo "=== lane $lane ==="
  bash scripts/build-lane.sh "$lane"
  case "$lane" in
    win64) vf_lane_tests win64 bash scripts/with-wine.sh win64 ctest --preset win64 || exit 1 ;;
    win32)
      if bash scripts/can-run-i386.sh; then
        vf_lane_tests win32 bash scripts/with-wine.sh win32 ctest --preset win32 || exit 1
      else
        echo "NOTE: this machine cannot run 32-bit x86 programs (the kernel refuses them), so the" \
             "32-bit suite cannot run under wine here; running the file checks of the DLL only."
        vf_lane_tests win32 ctest --preset win32 || exit 1
        partial+=("win32 ran its file checks only: this machine runs no 32-bit programs")
      fi
      ;;
    *) vf_lane_tests "$lane" ctest --preset "$lane" || exit 1 ;;
  esac
  if ((${#vf_second_run[@]})); then
    second_runs+=("$lane: $(vf_join "${vf_second_run[@]}")")
    second_count=$((second_count + ${#vf_second_run[@]}))
  fi
done
second=""
if ((second_count)); then
  joined=$(IFS=';'; echo "${second_runs[*]}")
  second="; $second_count test(s) passed only on their second run (${joined//;/; })"
fi
if ((${#partial[@]})); then
  echo "=== lanes passed: ${lanes[*]}; not every suite ran whole: $(IFS=';'; echo "${partial[*]}")$second ==="
else
  echo "=== all lanes passed: ${lanes[*]}$second ==="
fi
