// Small builders for the spreadsheet tests: content.xml around a body, packages from parts.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "velmora/odf/ods.h"
#include "velmora/zipxml/zip_builder.h"

namespace velmora_odf::ods::testing {

// Both arguments go in as raw markup, so a caller escapes its own text. Whatever is passed as
// styles lands among the automatic styles; named styles belong in a separate styles.xml text.
inline std::string content_doc(std::string_view styles, std::string_view body) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content><office:automatic-styles>") +
         std::string(styles) + "</office:automatic-styles><office:body><office:spreadsheet>" + std::string(body) +
         "</office:spreadsheet></office:body></office:document-content>";
}

// The mimetype entry is added before the parts because an OpenDocument package starts with it,
// uncompressed. The parts follow in the order given, and no manifest is added unless the caller
// passes one.
inline std::string package(const std::vector<std::pair<std::string, std::string>>& parts) {
  velmora_zipxml::ZipBuilder b;
  EXPECT_TRUE(b.set_stored_first("mimetype", std::string(kOdsMediaType)).ok());
  for (const auto& [name, text] : parts) EXPECT_TRUE(b.add_utf8(name, text).ok());
  return std::move(b).finish().value();
}

// A failed parse marks the test as failed but does not stop it: the caller goes on with an empty
// OdsContent, so it checks for sheets before indexing into them.
inline OdsContent parse_ok(std::string_view xml) {
  auto r = parse_ods_content(xml);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
  return r.ok() ? std::move(r).value() : OdsContent{};
}

// The entry at (row, col) or nullptr; the first entry for a place counts.
inline const velmora_model::calc::CellEntry* cell_at(const velmora_model::calc::Sheet& s, std::uint32_t row,
                                                     std::uint32_t col) {
  // The result points into the sheet's own cells and is valid only while that vector is left
  // unchanged.
  for (const auto& c : s.cells)
    if (c.row == row && c.col == col) return &c;
  return nullptr;
}

}  // namespace velmora_odf::ods::testing

namespace velmora_model::calc {
// Readable failures for cell comparisons.
inline void PrintTo(const CellEntry& c, std::ostream* os) {
  *os << "{" << c.row << ":" << c.col << " raw=" << c.raw << " formula=" << c.formula.value_or("-")
      << " kind=" << static_cast<int>(c.value.kind()) << " value=" << c.value.as_display_string()
      << " style=" << (c.style ? "yes" : "no") << "}";
}
}  // namespace velmora_model::calc
