#!/usr/bin/env bash
# The link check on a small page and a page under docs/ of its own: it names exactly the links
# marked BROKEN there (a missing file or picture, a missing heading in the same page or another,
# the third of two headings alike) and none of the good ones (pictures, pages, headings with code
# and punctuation, a second heading alike, links out of the repository or inside code).
# Usage: check-links-fixture.sh CHECKER FIXTURE_DIR
set -uo pipefail
checker=$1 fixture=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

said=$(python3 "$checker" "$fixture" 2>&1)
status=$?
((status == 1)) || fail "the check ended with $status on broken links, not 1: $said"
found=$(grep -o '^FAIL: [^ ]*:[0-9]*:' <<<"$said" | sed 's/^FAIL: //; s/:$//' | sort)
expected=$(cd "$fixture" && grep -n BROKEN README.md docs/*.md | cut -d: -f1,2 | sort)
[[ "$found" == "$expected" ]] || fail "the check named
$found
where the broken links are
$expected
Its words: $said"
echo "ok: the check names the $(wc -l <<<"$expected") broken links and nothing else"
