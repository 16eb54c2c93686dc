# Which libraries each benchmark links, by executable name.
set(VELMORA_BENCH_DEPS_recovery_bench velmora::velmora-core)
set(VELMORA_BENCH_DEPS_json_bench velmora::velmora-json nlohmann_json::nlohmann_json)
set(VELMORA_BENCH_DEPS_workbook_codec_bench velmora::velmora-model nlohmann_json::nlohmann_json)
set(VELMORA_BENCH_DEPS_recalc_bench velmora::velmora-formula velmora::velmora-core)
set(VELMORA_BENCH_DEPS_lookup_bench velmora::velmora-formula velmora::velmora-core)
set(VELMORA_BENCH_DEPS_functions_bench velmora::velmora-formula velmora::velmora-core)
