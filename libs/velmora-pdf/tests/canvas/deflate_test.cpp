#include "canvas/deflate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora_pdf::canvas::detail {
namespace {

// A long document's pages are compressed on several threads: each stream must still be its
// own page's, byte for byte what the single-threaded compression gives.
TEST(DeflateEach, SameStreamsInTheSameOrderAsOneByOne) {
  for (std::size_t pages : {0u, 1u, 3u, 300u}) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < pages; ++i) {
      std::string text;
      for (std::size_t k = 0; k < 40 + i % 17; ++k) {
        text += "BT /F1 11.0 Tf 72.00 " + std::to_string(700 - k * 14) + ".00 Td (sayfa " + std::to_string(i) +
                ") Tj ET\n";
      }
      texts.push_back(std::move(text));
    }
    std::vector<std::string_view> parts(texts.begin(), texts.end());
    const auto streams = deflate_each_level6(parts);
    ASSERT_EQ(streams.size(), pages);
    for (std::size_t i = 0; i < pages; ++i) EXPECT_EQ(streams[i], deflate_level6(parts[i]).value()) << i;
  }
}

}  // namespace
}  // namespace velmora_pdf::canvas::detail
