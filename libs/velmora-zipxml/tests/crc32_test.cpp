#include "crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

namespace {

using velmora_zipxml::detail::crc32_update;

std::uint32_t zlib_crc(std::uint32_t crc, std::string_view s) {
  return static_cast<std::uint32_t>(
      crc32(crc, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

std::string random_bytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

// Every length around the folding thresholds, at every misalignment, continued from a
// non-zero checksum: the folded path and the table path must agree with zlib bit for bit.
TEST(Crc32, AgreesWithZlibAtEveryLengthAndAlignment) {
  const std::string buf = random_bytes(2048 + 16, 7);
  for (std::size_t offset = 0; offset < 16; ++offset) {
    for (std::size_t len = 0; len <= 1100; ++len) {
      const std::string_view s(buf.data() + offset, len);
      ASSERT_EQ(crc32_update(0, s), zlib_crc(0, s)) << "offset " << offset << " length " << len;
      ASSERT_EQ(crc32_update(0xDEADBEEF, s), zlib_crc(0xDEADBEEF, s)) << "offset " << offset << " length " << len;
    }
  }
}

TEST(Crc32, PiecewiseEqualsWholeOnLargeInput) {
  const std::string big = random_bytes(5'000'017, 11);
  const std::uint32_t whole = zlib_crc(0, big);
  EXPECT_EQ(crc32_update(0, big), whole);
  std::mt19937 gen(3);
  std::uint32_t crc = 0;
  for (std::size_t pos = 0; pos < big.size();) {
    const std::size_t piece = std::min<std::size_t>(big.size() - pos, gen() % 300'000);
    crc = crc32_update(crc, std::string_view(big).substr(pos, piece));
    pos += piece;
  }
  EXPECT_EQ(crc, whole);
}

TEST(Crc32, KnownValues) {
  EXPECT_EQ(crc32_update(0, ""), 0u);
  EXPECT_EQ(crc32_update(0, "123456789"), 0xCBF43926u);
  EXPECT_EQ(crc32_update(0, std::string(1000, 'a')), zlib_crc(0, std::string(1000, 'a')));
  EXPECT_EQ(crc32_update(0, std::string(4096, '\0')), zlib_crc(0, std::string(4096, '\0')));
}

}  // namespace
