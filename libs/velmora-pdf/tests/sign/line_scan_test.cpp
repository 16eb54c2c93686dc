#include "sign/line_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace velmora_pdf::sign::detail {
namespace {

// The block-wise search finds what a plain search finds: every hit in order, hits that start
// or end at a block edge or at the very end, overlapping and partial needles, short haystacks.
TEST(FindBytes, FindsEveryHitAPlainSearchFinds) {
  std::mt19937 rng(3);
  const std::string needles[] = {"/Type", "%VELMORA-SIG-V1:", "startxref", "ab", "x", "aaa"};
  for (const std::string& needle : needles) {
    for (std::size_t size : {0u, 1u, 4u, 15u, 16u, 17u, 31u, 33u, 100u, 4099u}) {
      std::string hay(size, '\0');
      for (auto& c : hay) c = static_cast<char>("ab/T%x\n"[rng() % 7]);
      for (std::size_t at : {std::size_t{0}, size / 3, size / 2 + 7, size - std::min(size, needle.size())}) {
        if (at + needle.size() <= size) hay.replace(at, needle.size(), needle);
      }
      if (size > needle.size() + 2) hay.replace(size - needle.size() - 1, needle.size() - 1, needle.substr(0, needle.size() - 1));
      for (std::size_t from = 0; from <= size + 1; ++from) {
        const std::size_t expected = from > size ? std::string_view::npos : std::string_view(hay).find(needle, from);
        ASSERT_EQ(find_bytes(hay, needle, from), expected) << needle << " in " << size << " from " << from;
      }
    }
  }
}

}  // namespace
}  // namespace velmora_pdf::sign::detail
