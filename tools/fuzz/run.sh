#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs one of them.
#   tools/fuzz/run.sh TARGET [SECONDS]     e.g. tools/fuzz/run.sh zip_open 1800
# The fuzzer runs on one core at the lowest priority. Its growing corpus lives in
# build-fuzz/corpus/TARGET (started from tools/fuzz/corpus/TARGET); a crash leaves its input in
# build-fuzz/findings/TARGET. Copy a finding into tools/fuzz/corpus/TARGET once it is fixed, so
# that every build replays it.
set -euo pipefail
cd "$(dirname "$0")/../.."
target=${1:?target: zip_open, xml_events, json_reader, csv_decode, html_import, markdown_import, pdf_image, pdf_markers, pdf_pages, docx_read, xlsx_read, pptx_read, ods_content, odt_content or odp_content}
seconds=${2:-60}
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
[ -f build-fuzz/CMakeCache.txt ] || cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j"${FUZZ_BUILD_JOBS:-2}" --target "${target}_fuzzer" >/dev/null
mkdir -p "build-fuzz/corpus/$target" "build-fuzz/findings/$target"
# Returning freed memory to the system (madvise) can stall for seconds on a busy machine,
# which libFuzzer would report as a timeout of whatever input was running.
export ASAN_OPTIONS="${ASAN_OPTIONS:-allocator_release_to_os_interval_ms=-1}"
exec nice -n 19 "build-fuzz/tools/fuzz/${target}_fuzzer" \
  -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -max_len=1048576 -print_final_stats=1 \
  -artifact_prefix="build-fuzz/findings/$target/" \
  "build-fuzz/corpus/$target" "tools/fuzz/corpus/$target"
