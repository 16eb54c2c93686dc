#include "velmora/zipxml/error.h"

#include <gtest/gtest.h>

namespace velmora_zipxml {
namespace {

TEST(ZipXmlError, EachVariantFillsItsMessage) {
  const std::pair<ZipXmlError, std::string> cases[] = {
      {ZipXmlError::zip("bad"), "ZIP archive error: bad"},
      {ZipXmlError::io("short"), "I/O error: short"},
      {ZipXmlError::xml("x"), "XML error: x"},
      {ZipXmlError::unsafe_path("..\\a"), "Unsafe archive path rejected (Zip-Slip guard): ..\\a"},
      {ZipXmlError::symlink("link"), "Symlink entry rejected for security: link"},
      {ZipXmlError::limit_exceeded("entry count 10001 exceeds 10000"),
       "Archive exceeds safety limit: entry count 10001 exceeds 10000"},
      {ZipXmlError::missing_entry("content.xml"), "Missing required container entry: content.xml"},
      {ZipXmlError::invalid_utf8("a.xml", "incomplete utf-8 byte sequence from index 3"),
       "Invalid UTF-8 in entry a.xml: incomplete utf-8 byte sequence from index 3"},
      {ZipXmlError::base64("Invalid padding"), "Base64 decode error: Invalid padding"},
  };
  for (const auto& [error, message] : cases) EXPECT_EQ(error.message(), message);
}

}  // namespace
}  // namespace velmora_zipxml
