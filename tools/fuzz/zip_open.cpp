// Opens any bytes as a package under tight limits and reads every entry back as text and as
// preserved parts.
#include <set>

#include "fuzz_target.h"
#include "velmora/zipxml/safe_zip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora_zipxml;
  const ZipLimits limits{200, 4'000'000, 16'000'000, 250};
  auto archive = SafeZipArchive::from_bytes_with_limits(velmora_fuzz::as_text(data, size), limits);
  if (!archive.ok()) {
    (void)archive.error().message();
    return 0;
  }
  for (const auto& [name, bytes] : archive->entries()) {
    if (auto text = archive->get_utf8(name); !text.ok()) (void)text.error().message();
  }
  (void)archive->collect_passthrough(std::set<std::string>{});
  return 0;
}
