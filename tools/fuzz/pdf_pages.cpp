// Page copying from any bytes: the first page twice (once turned) and a blank page. Besides not
// crashing or throwing, a file we wrote must itself be a source we can copy from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_target.h"
#include "velmora/pdf/pages/rebuild.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace pages = velmora_pdf::pages;
  pages::RebuildRequest request;
  request.sources.emplace_back(velmora_fuzz::as_text(data, size));
  request.pages = {pages::SourcePage{0, 1, 0}, pages::BlankPage{200, 100}, pages::SourcePage{0, 1, 90}};
  auto first = pages::rebuild_pdf_pages(request);
  if (!first.ok()) return 0;
  pages::RebuildRequest again;
  again.sources.push_back(std::move(first).value());
  again.pages = {pages::SourcePage{0, 3, 0}, pages::SourcePage{0, 2, 0}, pages::SourcePage{0, 1, 0}};
  if (!pages::rebuild_pdf_pages(again).ok()) std::abort();
  return 0;
}
