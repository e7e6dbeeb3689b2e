#!/usr/bin/env python3
"""The GStreamer element beside GStreamer's own visualisations, in one run on one machine.

Each visualisation renders the same ten seconds of music (a WAV file, decoded) at the same caps
into fakesink as fast as it goes; the table shows wall seconds, speed against real time, CPU
seconds and the process's peak memory. Then the whole export of a track (decode, the element,
H.264 and AAC, MP4) with the export command's defaults, and its speed against real time.

The element's share of the export's CPU time is the CPU time of decoding and rendering the track
into fakesink less that of decoding it alone. With --memory-minutes, the element renders that long
a track and a one-minute one at 3840 x 2160: the same peak memory shows that nothing grows frame
by frame.

Usage: bench/gstreamer_peers.py [--bin DIR] [--out DIR] [--seconds N] [--export-seconds N]
                                [--memory-minutes N]
  --bin: where libgstvindeluxfan.so and vindelux-fan-export are (build/linux/bin)
  --out: where the audio and the results go (build/bench-results/gstreamer)
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

PEERS = ["vindeluxfan", "goom", "wavescope", "synaescope", "spacescope"]
SIZES = [(1920, 1080), (3840, 2160)]


def make_track(path, seconds):
    """Music-like stereo audio whose loudness swells: a tone over pink noise."""
    if os.path.exists(path):
        return
    subprocess.run(
        ["gst-launch-1.0", "-q", "audiomixer", "name=mix", "!",
         "audio/x-raw,format=S16LE,rate=44100,channels=2", "!", "wavenc", "!",
         "filesink", f"location={path}",
         "audiotestsrc", "wave=sine", "freq=220", "volume=0.5",
         f"num-buffers={int(seconds * 44100 / 1024)}", "!", "mix.",
         "audiotestsrc", "wave=pink-noise", "volume=0.3",
         f"num-buffers={int(seconds * 44100 / 1024)}", "!", "mix."],
        check=True)


def run_measured(command, env):
    """Wall seconds, CPU seconds and peak memory (MiB) of a command run to its end."""
    start = time.monotonic()
    child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL)
    # This child's own usage, not the sum over every child so far.
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise subprocess.CalledProcessError(child.returncode, command)
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default=os.path.join(root, "build/linux/bin"))
    parser.add_argument("--out", default=os.path.join(root, "build/bench-results/gstreamer"))
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--export-seconds", type=float, default=180)
    parser.add_argument("--memory-minutes", type=float, default=0)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    env = dict(os.environ, GST_PLUGIN_PATH=args.bin,
               GST_REGISTRY=os.path.join(args.out, "registry.bin"))

    def render(track_path, element, width, height):
        """The element alone (or no element) after decoding, into fakesink as fast as it goes."""
        caps = f"video/x-raw,width={width},height={height},framerate=30/1"
        tail = ["!", element, "!", caps] if element else []
        return run_measured(["gst-launch-1.0", "-q", "filesrc", f"location={track_path}", "!",
                             "wavparse", "!", "audioconvert", *tail, "!", "fakesink",
                             "sync=false"], env)

    track = os.path.join(args.out, f"track-{int(args.seconds)}s.wav")
    make_track(track, args.seconds)
    print(f"{args.seconds:g} s of audio to fakesink sync=false, 30 frames a second, "
          f"{os.cpu_count()} cores")
    print(f"| visualisation | size | wall (s) | x real time | CPU (s) | peak memory (MiB) |")
    print("| --- | --- | --- | --- | --- | --- |")
    for width, height in SIZES:
        for element in PEERS:
            try:
                wall, cpu, memory = render(track, element, width, height)
            except subprocess.CalledProcessError:
                print(f"| {element} | {width} x {height} | failed | | | |")
                continue
            print(f"| {element} | {width} x {height} | {wall:.2f} | {args.seconds / wall:.1f} | "
                  f"{cpu:.2f} | {memory:.0f} |")
        sys.stdout.flush()

    exporter = os.path.join(args.bin, "vindelux-fan-export")
    if args.export_seconds > 0 and shutil.which(exporter):
        long_track = os.path.join(args.out, f"track-{int(args.export_seconds)}s.wav")
        make_track(long_track, args.export_seconds)
        video = os.path.join(args.out, "export.mp4")
        wall, cpu, memory = run_measured([exporter, long_track, video], env)
        print(f"\nThe export of {args.export_seconds:g} s to MP4 at 1920 x 1080, 30 frames a "
              f"second: {wall:.1f} s ({args.export_seconds / wall:.2f}x real time), "
              f"CPU {cpu:.1f} s, peak memory {memory:.0f} MiB")
        _, rendering, _ = render(long_track, "vindeluxfan", 1920, 1080)
        _, decoding, _ = render(long_track, None, 0, 0)
        element = max(0.0, rendering - decoding)
        print(f"The element's share of its CPU time: {element:.1f} s of {cpu:.1f} s "
              f"({100 * element / cpu:.0f}%)")

    if args.memory_minutes > 0:
        print()
        for minutes in (1, args.memory_minutes):
            memory_track = os.path.join(args.out, f"track-{int(minutes * 60)}s.wav")
            make_track(memory_track, minutes * 60)
            wall, cpu, memory = render(memory_track, "vindeluxfan", 3840, 2160)
            print(f"{minutes:g} min at 3840 x 2160: {wall:.1f} s, peak memory {memory:.0f} MiB")


if __name__ == "__main__":
    main()
