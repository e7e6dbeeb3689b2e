# What both release archives are checked for first, sourced by their checks (which define fail):
# the archive and its checksum file beside it, then its files unpacked and listed.
#
# check_archive OUT NAME EXPECTED   OUT/NAME.zip matches OUT/NAME.zip.sha256 and holds exactly the
#                                   files EXPECTED lists (one "./path" a line, any order), NAME/'s
#                                   LICENSE.txt the licence; sets zip, unpacked and folder.
check_archive() {
  local out=$1 name=$2 expected=$3 actual
  zip="$out/$name.zip"
  [[ -f "$zip" ]] || fail "no $name.zip in $out"
  (cd "$out" && sha256sum --quiet -c "$name.zip.sha256") || fail "$name.zip.sha256 does not match"
  echo "ok: $name.zip and its checksum"

  unpacked="$out/unpacked"
  mkdir -p "$unpacked"
  (cd "$unpacked" && cmake -E tar xf "$zip")
  actual=$(cd "$unpacked" && find . -type f | LC_ALL=C sort)
  expected=$(LC_ALL=C sort <<<"$expected")
  [[ "$actual" == "$expected" ]] || fail "the archive holds"$'\n'"$actual"$'\n'"instead of"$'\n'"$expected"
  folder="$unpacked/$name"
  grep -q "MIT License" "$folder/LICENSE.txt" || fail "LICENSE.txt is not the licence"
}
