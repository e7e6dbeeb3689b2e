#!/usr/bin/env bash
# Installs the Debian packages a lane needs, only those that are missing. Works as root, or as a
# user who may use sudo.
# Usage: scripts/ensure-packages.sh LANE...
#   LANE: linux, linux-asan, linux-tsan, win64, win32, main (what the main job needs), package (the release
#         packages), bench, fuzz, tools
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/lib/privileged.sh
. "$here/lib/privileged.sh"

common=(g++ cmake ninja-build pkg-config libpng-dev zlib1g-dev googletest)
# The faces the options window's text is drawn in (the heavy italic is in fonts-dejavu-extra).
fonts=(fonts-wine fonts-dejavu-core fonts-dejavu-extra)
# The Audacious plug-ins build against the player's headers and both of its toolkits.
audacious_dev=(audacious-dev libgtk2.0-dev qtbase5-dev)
# The Qmmp plug-in builds against the headers the player ships itself (there is no -dev package).
qmmp_dev=(qmmp)
# The GStreamer element and the export command build against GStreamer's own headers.
gstreamer_dev=(libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev)
# What their tests and the export run: the command-line tools, decoders, the H.264, AAC, VP8 and
# Opus encoders and the MP4 and Matroska muxers; gst-discoverer-1.0 reads the exports back.
gstreamer=(gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good
           gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-plugins-base-apps)
# GStreamer's own visualisations, measured beside ours.
gstreamer_peers=(gstreamer1.0-plugins-good gstreamer1.0-plugins-bad)
# cairo: the canvas of the current player's Linux build, and the Audacious plug-ins' drawing.
linux=(libbenchmark-dev libcairo2-dev libpixman-1-dev libsdl2-dev libx11-dev libfreetype-dev libpulse-dev "${audacious_dev[@]}"
       "${qmmp_dev[@]}"
       "${gstreamer_dev[@]}" "${fonts[@]}")
# A sound server of the tests' own to capture from, and the checker of the desktop entry.
sound_server=(pulseaudio pulseaudio-utils)
desktop=(desktop-file-utils)
# A virtual X display for the tests of real windows, real input for them (XTEST), a window
# manager for the test of a person's session, and xrdb to give the display a scale (Xft.dpi).
display=(xvfb xauth x11-utils openbox x11-xserver-utils)
display_linux=(libx11-dev libxtst-dev)
# The plug-ins' tests play the real player on its own session bus, type and click with xdotool
# and look at the screen through xwd and ImageMagick. Qmmp brings its plug-in headers itself.
player=(audacious qmmp dbus-daemon xdotool x11-apps imagemagick)
# The Debian package: dpkg-shlibdeps finds its dependencies; CPack's generator needs `file`.
deb=(dpkg-dev file)
# The archive for the player's Linux build is written with zip, as the Windows ones are.
linux_zip=(zip)
windows=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686
         binutils-mingw-w64-x86-64 libz-mingw-w64-dev dpkg-dev zip)
# The lanes' wine prefixes are given the same faces (scripts/wine-fonts.sh).
wine64=(wine wine64 "${fonts[@]}")
# 32-bit Windows programs need wine's i386 build, from the i386 architecture.
wine32=(wine wine32:i386 "${fonts[@]}")
# The layout check of the sources (scripts/check-format.sh).
format=(clang-format)
# clang with libFuzzer and the sanitizer runtimes, for scripts/fuzz.sh
fuzz=(clang libclang-rt-14-dev)

wanted=("${common[@]}")
for lane in "$@"; do
  case "$lane" in
    linux|linux-asan|linux-tsan)
      wanted+=("${linux[@]}" "${display[@]}" "${display_linux[@]}" "${deb[@]}" "${linux_zip[@]}" "${sound_server[@]}"
               "${desktop[@]}" "${player[@]}" "${format[@]}" "${gstreamer[@]}") ;;
    main) wanted+=("${linux[@]}") ;;
    package) wanted+=("${linux[@]}" "${deb[@]}" "${linux_zip[@]}" "${windows[@]}") ;;
    win64) wanted+=("${windows[@]}" "${wine64[@]}" "${display[@]}") ;;
    win32)
      wanted+=("${windows[@]}")
      # Only where 32-bit programs run: elsewhere the lane checks the DLL's file without running it.
      if bash "$here/can-run-i386.sh"; then wanted+=("${wine32[@]}" "${display[@]}"); fi
      ;;
    bench) wanted+=(python3 "${gstreamer[@]}" "${gstreamer_peers[@]}") ;;
    tools) ;;
    fuzz) wanted+=("${fuzz[@]}") ;;
    *) echo "unknown lane: $lane" >&2; exit 2 ;;
  esac
done

missing=()
for pkg in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
((${#missing[@]})) || exit 0

echo "installing: ${missing[*]}"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
   ! dpkg --print-foreign-architectures | grep -qx i386; then
  privileged dpkg --add-architecture i386
fi
apt_update_with_retries
DEBIAN_FRONTEND=noninteractive apt_get install -y -qq --no-install-recommends \
  "${missing[@]}" >/dev/null
