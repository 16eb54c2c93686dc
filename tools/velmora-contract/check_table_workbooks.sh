#!/usr/bin/env bash
# Dumps the workbooks the text editor makes from tables, then reads each with the back end.
set -euo pipefail
tool=$1 frontend=$2 out=$3
[ -d "$frontend/node_modules" ] || { echo "frontend/node_modules missing: run scripts/setup"; exit 1; }
rm -rf "$out" && mkdir -p "$out"
(cd "$frontend" && VELMORA_WORKBOOK_DUMP="$out" npx vitest run src/writer/tools/dump_workbooks.test.ts >"$out.log" 2>&1) \
  || { cat "$out.log"; exit 1; }
shopt -s nullglob
docs=("$out"/*.json)
[ ${#docs[@]} -gt 0 ] || { echo "the front end wrote no workbook"; exit 1; }
exec "$tool" "${docs[@]}"
