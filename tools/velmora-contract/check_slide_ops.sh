#!/usr/bin/env bash
# Dumps the deck every slide-editor operation returns, then reads each with the back end.
set -euo pipefail
tool=$1 frontend=$2 out=$3
[ -d "$frontend/node_modules" ] || { echo "frontend/node_modules missing: run scripts/setup"; exit 1; }
rm -rf "$out" && mkdir -p "$out"
(cd "$frontend" && VELMORA_SLIDES_DUMP="$out" npx vitest run src/slides/ops/every_op.test.ts >"$out.log" 2>&1) \
  || { cat "$out.log"; exit 1; }
shopt -s nullglob
docs=("$out"/*.json)
[ ${#docs[@]} -gt 0 ] || { echo "the front end wrote no deck"; exit 1; }
exec "$tool" "${docs[@]}"
