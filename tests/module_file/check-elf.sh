#!/usr/bin/env bash
# Checks the built Linux module file the way a player meets it: a shared object whose only
# exported symbols are the two exports, one for each generation of the player's interface, and
# which loads without any audio library.
# Usage: check-elf.sh MODULE
set -euo pipefail
module=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

exports=$(nm -D --defined-only "$module" | awk '{print $NF}' | LC_ALL=C sort | paste -sd' ')
[[ "$exports" == "AIMPPluginGetHeader AIMP_QueryVisual" ]] ||
  fail "exports are not exactly AIMPPluginGetHeader and AIMP_QueryVisual: [$exports]"
echo "ok: two exports, $exports"

# The module loads without any audio library: it never plays or records sound, so the sound
# server's client and the libraries it brings (sound files, their codecs) have no place in it.
libraries=$(ldd "$module") || fail "ldd cannot list the module's libraries"
audio=$(grep -Eio 'lib(pulse[^ ]*|sndfile[^ ]*|flac[^ ]*|opus[^ ]*|vorbis[^ ]*|asound[^ ]*|jack[^ ]*|pipewire[^ ]*)' \
  <<<"$libraries" | sort -u | paste -sd' ') || true
[[ -z "$audio" ]] || fail "the module needs audio libraries: $audio"
echo "ok: $(wc -l <<<"$libraries") libraries at load time, none of them audio"
