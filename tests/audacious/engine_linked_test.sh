#!/usr/bin/env bash
# The Audacious plug-ins carry the fans' engine themselves: they load no module file and reach no
# first-generation interface, so they import nothing to load one and name none of its exports.
# Usage: engine_linked_test.sh PLUGIN...
set -euo pipefail
for plugin in "$@"; do
  imports=$(nm -D --undefined-only "$plugin" | awk '{ print $NF }')
  for symbol in dlopen dlsym AIMP_QueryVisual AIMPPluginGetHeader; do
    if grep -qx "${symbol}\(@.*\)\?" <<<"$imports"; then
      echo "FAIL: $(basename "$plugin") imports $symbol" >&2
      exit 1
    fi
  done
  strings "$plugin" | grep -q 'AIMP_QueryVisual' && { echo "FAIL: $(basename "$plugin") names the module's export" >&2; exit 1; }
  echo "$(basename "$plugin"): no module loaded, the engine inside"
done
echo "PASS"
