// Small builders for the presentation tests: content.xml and styles.xml around their bodies,
// packages from parts.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "velmora/odf/odp.h"
#include "velmora/zipxml/zip_builder.h"

namespace velmora_odf::odp::testing {

inline std::string content_doc(std::string_view styles, std::string_view body) {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content><office:automatic-styles>") +
         std::string(styles) + "</office:automatic-styles><office:body><office:presentation>" + std::string(body) +
         "</office:presentation></office:body></office:document-content>";
}

inline std::string styles_doc(std::string_view layouts, std::string_view masters = "") {
  return std::string("<office:document-styles><office:automatic-styles>") + std::string(layouts) +
         "</office:automatic-styles><office:master-styles>" + std::string(masters) +
         "</office:master-styles></office:document-styles>";
}

inline std::string layout(std::string_view name, std::string_view w, std::string_view h) {
  return "<style:page-layout style:name=\"" + std::string(name) + "\"><style:page-layout-properties fo:page-width=\"" +
         std::string(w) + "\" fo:page-height=\"" + std::string(h) + "\"/></style:page-layout>";
}

inline std::string package(const std::vector<std::pair<std::string, std::string>>& parts) {
  velmora_zipxml::ZipBuilder b;
  EXPECT_TRUE(b.set_stored_first("mimetype", std::string(kOdpMediaType)).ok());
  for (const auto& [name, text] : parts) EXPECT_TRUE(b.add_utf8(name, text).ok());
  return std::move(b).finish().value();
}

}  // namespace velmora_odf::odp::testing
