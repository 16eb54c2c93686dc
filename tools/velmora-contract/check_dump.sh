#!/usr/bin/env bash
# check_dump.sh TOOL FRONTEND OUT VARIABLE TEST: runs the front end's dump TEST with VARIABLE naming
# the folder OUT, then reads every document it wrote with the back end.
set -euo pipefail
tool=$1 frontend=$2 out=$3 variable=$4 test=$5
[ -d "$frontend/node_modules" ] || { echo "frontend/node_modules missing: run scripts/setup"; exit 1; }
rm -rf "$out" && mkdir -p "$out"
(cd "$frontend" && env "$variable=$out" npx vitest run "$test" >"$out.log" 2>&1) \
  || { cat "$out.log"; exit 1; }
shopt -s nullglob
docs=("$out"/*.json)
[ ${#docs[@]} -gt 0 ] || { echo "$test wrote no document"; exit 1; }
exec "$tool" "${docs[@]}"
