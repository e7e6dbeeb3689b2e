#!/usr/bin/env bash
# Every shell script of the source tree parses: bash stops at a syntax error before running any of
# its lines, so a script the test command never runs would otherwise fail only in a person's hands.
# Usage: parse-scripts.sh SOURCE_DIR
set -uo pipefail
# The real folder: find would not descend into a source tree reached through a symbolic link.
source_dir=$(cd -P "$1" && pwd) || exit 1
failed=0 count=0
while IFS= read -r -d '' script; do
  count=$((count + 1))
  bash -n "$script" || { echo "does not parse: ${script#"$source_dir"/}"; failed=1; }
done < <(find "$source_dir" -path "$source_dir/build" -prune -o -path "$source_dir/.git" -prune -o \
  -type f \( -name '*.sh' -o -path "$source_dir/.ci/*" \) -print0)
echo "$count scripts checked"
((count > 0)) || { echo "no scripts found under $source_dir"; exit 1; }
exit "$failed"
