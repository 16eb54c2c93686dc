#include "velmora/ooxml/error.h"

#include <gtest/gtest.h>

namespace velmora_ooxml {
namespace {

using velmora_zipxml::Result;
using velmora_zipxml::ZipXmlError;

Result<int> container_step() { return ZipXmlError::limit_exceeded("entry count 10001 exceeds 10000"); }

OoxmlResult<int> reader_step() {
  VZ_TRY_ASSIGN(int n, container_step());
  return n;
}

TEST(OoxmlError, MessagesChainAroundTheContainerError) {
  auto r = reader_step();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind(), OoxmlError::Kind::ZipXml);
  EXPECT_EQ(r.error().zip_xml()->kind(), ZipXmlError::Kind::LimitExceeded);
  EXPECT_EQ(r.error().message(),
            "ZIP/XML error: Archive exceeds safety limit: entry count 10001 exceeds 10000");
  EXPECT_EQ(OoxmlError::malformed("no sheets").message(), "Malformed OOXML structure: no sheets");
  EXPECT_EQ(OoxmlError::malformed("x").zip_xml(), nullptr);
}

}  // namespace
}  // namespace velmora_ooxml
