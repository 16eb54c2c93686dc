// Small docx packages for the reader and writer tests: a body's XML wrapped into a package.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "velmora/zipxml/zip_builder.h"

namespace docx_test {

inline std::string package(const std::map<std::string, std::string>& parts) {
  velmora_zipxml::ZipBuilder zip;
  for (const auto& [name, text] : parts) {
    if (!zip.add_utf8(name, text).ok()) return {};
  }
  auto bytes = std::move(zip).finish();
  return bytes.ok() ? bytes.value() : std::string();
}

inline std::string document_xml(std::string_view body) {
  return std::string(
             "<?xml version=\"1.0\"?><w:document "
             "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>") +
         std::string(body) + "</w:body></w:document>";
}

inline std::string rels_xml(std::string_view entries) {
  return std::string("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">") +
         std::string(entries) + "</Relationships>";
}

}  // namespace docx_test
