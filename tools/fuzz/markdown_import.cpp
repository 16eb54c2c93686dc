// Markdown bytes decoded and imported as a text document, then written back block by block.
#include "fuzz_target.h"
#include "velmora/core/text_decode.h"
#include "velmora/core/markdown.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora_core;
  const auto decoded = csv_io::decode_smart_text(velmora_fuzz::as_text(data, size));
  const auto document = markdown::markdown_to_writer(decoded.text, "fuzz");
  std::string out;
  for (const auto& block : document.blocks) markdown::write_block_md(block, out);
  return 0;
}
