#!/usr/bin/env bash
# Packs the archive for the player's Linux build from a built tree and checks it the way a user
# meets it: the five files, the plug-in's folder VindeluxFan/ with the module and its platform
# library, the checksums, the install text, the module's two exports, both files stripped, and
# what they need: every library resolves, from the archive's own folder or from the system, and
# nothing beyond cairo (with what cairo itself brings), libpng and the C and C++ runtime; SDL2,
# loaded when the options window first opens, is named in the install text.
# Usage: check-linux-zip.sh BUILD_TREE OUTPUT_DIR VERSION SOURCE_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$1 out=$2 version=$3 source=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=tests/package/archive_checks.sh
. "$here/archive_checks.sh"

rm -rf "$out"
mkdir -p "$out"
name=VindeluxFan-$version-linux-x86_64
cmake -DTREE="$tree" -DOUT="$out" -DVERSION="$version" -DSOURCE="$source" \
  -P "$source/cmake/PackagingLinuxZip.cmake" >"$out/pack.log" 2>&1 || { cat "$out/pack.log"; fail "packing failed"; }
check_archive "$out" "$name" "$(printf "./$name/%s\n" INSTALL.txt LICENSE.txt SHA256SUMS.txt \
  VindeluxFan/VindeluxFan.so VindeluxFan/libvindelux-platform.so)"
for said in "~/.config/AIMP/Plugins/VindeluxFan/VindeluxFan.so" libcairo2 libsdl2-2.0-0 libpng16-16 \
  "Vindelux Fan.ini" "sha256sum -c SHA256SUMS.txt" "Vindelux Fan $version"; do
  grep -qF -- "$said" "$folder/INSTALL.txt" || fail "INSTALL.txt does not say \"$said\""
done
(cd "$folder" && sha256sum --quiet -c SHA256SUMS.txt) || fail "SHA256SUMS.txt does not match the files"
echo "ok: the five files; the checksums match"

module="$folder/VindeluxFan/VindeluxFan.so"
platform="$folder/VindeluxFan/libvindelux-platform.so"
for file in "$module" "$platform"; do
  ! readelf -S "$file" | grep -qE '\.symtab|\.debug_' || fail "$(basename "$file") is not stripped"
done
echo "ok: both files are stripped"
bash "$here/../module_file/check-elf.sh" "$module"
[[ "$(readelf -d "$module" | grep -o 'runpath: \[[^]]*\]')" == 'runpath: [$ORIGIN]' ]] ||
  fail "the module looks for its libraries elsewhere than in its own folder: $(readelf -d "$module" | grep -i path)"

# What the two files need: the libraries they name, and everything those bring.
needed=$(for file in "$module" "$platform"; do readelf -d "$file"; done |
  sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | LC_ALL=C sort -u | paste -sd' ')
allowed="ld-linux-x86-64.so.2 libX11.so.6 libc.so.6 libcairo.so.2 libfreetype.so.6 libgcc_s.so.1 libm.so.6 libpng16.so.16 libstdc++.so.6 libvindelux-platform.so"
for library in $needed; do
  [[ " $allowed " == *" $library "* ]] || fail "the plug-in needs $library"
done
echo "ok: the plug-in names $needed"
closure=$(ldd "$module") || fail "ldd cannot list the module's libraries"
! grep -q "not found" <<<"$closure" || fail "libraries not found:"$'\n'"$closure"
grep -qF "libvindelux-platform.so => $folder/VindeluxFan/libvindelux-platform.so" <<<"$closure" ||
  fail "the platform library is not taken from the plug-in's folder:"$'\n'"$closure"
# Everything beyond the runtime, libpng and our own library comes with cairo.
cairo=$(sed -n 's/.*libcairo.so.2 => \([^ ]*\) .*/\1/p' <<<"$closure")
[[ -n "$cairo" ]] || fail "the module does not use cairo"
brought=$(ldd "$cairo" | awk '{print $1}')
beyond=""
for library in $(awk '{print $1}' <<<"$closure"); do
  case "$library" in
    linux-vdso.so.1 | /lib64/ld-linux-x86-64.so.2 | libc.so.6 | libm.so.6 | libstdc++.so.6 | \
      libgcc_s.so.1 | libpng16.so.16 | libcairo.so.2 | libvindelux-platform.so) continue ;;
  esac
  grep -qxF "$library" <<<"$brought" || beyond+=" $library"
done
[[ -z "$beyond" ]] || fail "the plug-in needs what cairo does not bring:$beyond"
# SDL2 is loaded by name when the first window opens, so no link names it.
grep -qF "libSDL2-2.0.so.0" "$platform" || fail "the platform library does not load SDL2 by its name"
echo "ok: every library resolves; beyond the C and C++ runtime and libpng only what cairo brings; SDL2 at the first window"
