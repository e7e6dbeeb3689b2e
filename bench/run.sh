#!/usr/bin/env bash
# Runs the benchmarks of the linux lane (portable back end) and then the same programs of the win64
# lane (GDI and GDI+ under wine) back to back, and of the win32 lane where 32-bit programs run, and
# prints the ratios: each program's own table of ours against its reference, then the portable back
# end against the Windows one.
# Usage: bench/run.sh [--quick] [--lanes "linux win64 ..."] [--no-build] [--linux-bin DIR] [--out DIR]
#                     [imaging|scene|steady]...
#   (default: all three programs on every lane that runs here); set BENCH_ARGS for extra arguments.
#   --quick runs a few small cases of each program with tiny iteration counts, only to show that the
#   programs and this script work (the test command does that); its figures mean nothing.
#   --no-build runs what the lanes' build trees hold; --linux-bin names another folder of the linux
#   lane's programs, --out the folder for the results (build/bench-results).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
quick=0 build=1 lanes="" linux_bin=build/linux/bin out=build/bench-results
programs=()
while (($#)); do
  case "$1" in
    --quick) quick=1 ;;
    --no-build) build=0 ;;
    --lanes) lanes=$2; shift ;;
    --linux-bin) linux_bin=$2; shift ;;
    --out) out=$2; shift ;;
    imaging | scene | steady) programs+=("$1") ;;
    *) echo "bench/run.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
((${#programs[@]})) || programs=(imaging scene steady)
mkdir -p "$out"

if [[ -z $lanes ]]; then
  lanes="linux win64"
  # The 32-bit build runs where the machine runs 32-bit programs (some virtual machines refuse them).
  if bash scripts/can-run-i386.sh; then lanes+=" win32"; fi
fi
if ((build)); then
  bash scripts/ensure-packages.sh bench
  for lane in $lanes; do bash scripts/build-lane.sh "$lane" >/dev/null; done
fi

# The quick mode's cases: the smallest area of each family, a hundredth of a second each.
quick_args() {
  case "$1" in
    imaging) echo "--benchmark_filter=Decode31Frames_Ours|Draw119To320|640x480" ;;
    scene) echo "--benchmark_filter=BM_Resize/area:0/full:0|BM_RenderCall(Memcpy|BitBlt)?/0|Composition/0" ;;
    steady) echo "--benchmark_filter=/0" ;;
  esac
  echo "--benchmark_min_time=0.01"
  echo "--benchmark_color=false"
}

run() {
  local lane=$1 program=$2 args=()
  ((quick)) && mapfile -t args < <(quick_args "$program")
  # shellcheck disable=SC2086 # BENCH_ARGS is a list of arguments
  case "$lane" in
    linux)
      echo "== ${program}: linux, portable back end"
      "${linux_bin}/${program}_bench" --benchmark_out="$out/${program}-linux.json" "${args[@]}" \
        ${BENCH_ARGS:-}
      ;;
    win64 | win32)
      echo "== ${program}: ${lane}, GDI and GDI+ under wine"
      bash scripts/with-wine.sh "$lane" wine "build/${lane}/bin/${program}_bench.exe" \
        --benchmark_out="$out/${program}-${lane}.json" "${args[@]}" ${BENCH_ARGS:-}
      ;;
  esac
  echo
}

for program in "${programs[@]}"; do
  for lane in $lanes; do run "$lane" "$program"; done
done

python3 - "$out" "${programs[@]}" <<'PY'
import json, sys, os
out, programs = sys.argv[1], sys.argv[2:]
def times(path):
    if not os.path.exists(path): return {}
    runs = json.load(open(path))["benchmarks"]
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    return {r["name"]: r["real_time"] * scale[r["time_unit"]] for r in runs if r.get("run_type") == "iteration"}
print("== portable back end against the Windows one under wine (same benchmark, same machine)")
print(f"{'benchmark':44} {'linux (ms)':>12} {'win64 (ms)':>12} {'faster':>8}")
targets = {"BM_Draw119To320_Ours": ">= 6x"}
for program in programs:
    linux, win = times(f"{out}/{program}-linux.json"), times(f"{out}/{program}-win64.json")
    for name, seconds in linux.items():
        if name in win and ("Memcpy" not in name and "CopyFloor" not in name and "Pixman" not in name and "PlainLibpng" not in name):
            print(f"{name:44} {seconds*1e3:12.3f} {win[name]*1e3:12.3f} {win[name]/seconds:7.1f}x {targets.get(name, '')}")
PY
