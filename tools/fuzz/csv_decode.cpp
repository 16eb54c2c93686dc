// CSV and TSV bytes through text decoding, delimiter detection and the workbook reader, and the
// workbook written back.
#include "fuzz_target.h"
#include "velmora/core/csv_io.h"
#include "velmora/core/text_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora_core;
  const std::string_view bytes = velmora_fuzz::as_text(data, size);
  (void)csv_io::decode_smart_text(bytes);
  for (bool tab : {false, true}) {
    auto read = csv_io::read_csv_workbook(bytes, tab ? "f.tsv" : "f.csv", tab);
    if (read.ok()) (void)csv_io::write_csv_bytes(read.value().workbook, tab ? '\t' : ',');
  }
  return 0;
}
