#!/usr/bin/env bash
# Dumps every template document the front end can make, then reads each with the back end.
set -euo pipefail
tool=$1 frontend=$2 out=$3
[ -d "$frontend/node_modules" ] || { echo "frontend/node_modules missing: run scripts/setup"; exit 1; }
rm -rf "$out" && mkdir -p "$out"
(cd "$frontend" && VELMORA_TEMPLATE_DUMP="$out" npx vitest run src/templates/dump_templates.test.ts >"$out.log" 2>&1) \
  || { cat "$out.log"; exit 1; }
shopt -s nullglob
files=("$out"/*.json)
docs=()
for f in "${files[@]}"; do [[ $(basename "$f") == catalogue.json ]] || docs+=("$f"); done
[ ${#docs[@]} -gt 0 ] || { echo "the front end wrote no template"; exit 1; }
exec "$tool" "${docs[@]}"
