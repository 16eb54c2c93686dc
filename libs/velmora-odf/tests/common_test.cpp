#include "velmora/odf/common.h"

#include <gtest/gtest.h>

#include "velmora/odf/error.h"
#include "velmora/zipxml/zip_builder.h"

namespace velmora_odf::common {
namespace {

SafeZipArchive archive_with(std::string_view name, std::string_view text) {
  velmora_zipxml::ZipBuilder b;
  EXPECT_TRUE(b.add_utf8(name, text).ok());
  auto zip = std::move(b).finish();
  return std::move(SafeZipArchive::from_bytes_with_limits(zip.value(), {}).value());
}

DocumentMetadata read_meta(std::string_view xml) { return parse_odf_meta(archive_with("meta.xml", xml)); }

TEST(OdfError, MessagesChainAroundTheContainerError) {
  const OdfError missing(velmora_zipxml::ZipXmlError::missing_entry("content.xml"));
  EXPECT_EQ(missing.kind(), OdfError::Kind::ZipXml);
  EXPECT_EQ(missing.message(), "ZIP/XML error: Missing required container entry: content.xml");
  EXPECT_EQ(OdfError::malformed("x").message(), "Malformed ODF document: x");
}

TEST(OdfMeta, ReadingTable) {
  struct Case {
    const char* what;
    std::string xml;
    std::string title, author, keywords;
    std::optional<std::string> language;
  };
  const Case cases[] = {
      {"initial creator first", "<m><meta:initial-creator>First</meta:initial-creator><dc:creator>Second</dc:creator></m>",
       "", "First", "", {}},
      {"creator first", "<m><dc:creator>Second</dc:creator><meta:initial-creator>First</meta:initial-creator></m>",
       "", "Second", "", {}},
      {"only the creator", "<m><dc:creator>Only</dc:creator></m>", "", "Only", "", {}},
      {"empty creator does not take the place", "<m><dc:creator></dc:creator><meta:initial-creator>I</meta:initial-creator></m>",
       "", "I", "", {}},
      {"keywords joined", "<m><meta:keyword>red</meta:keyword><meta:keyword>blue</meta:keyword></m>", "", "",
       "red, blue", {}},
      {"title with a reference", "<m><dc:title>A &amp; B</dc:title><dc:language>tr</dc:language></m>", "A & B", "",
       "", "tr"},
      {"dates are not read", "<m><meta:creation-date>2020</meta:creation-date><dc:date>2021</dc:date></m>", "", "",
       "", {}},
  };
  for (const Case& c : cases) {
    const DocumentMetadata m = read_meta(c.xml);
    EXPECT_EQ(m.title, c.title) << c.what;
    EXPECT_EQ(m.author, c.author) << c.what;
    EXPECT_EQ(m.keywords, c.keywords) << c.what;
    EXPECT_EQ(m.language, c.language) << c.what;
    EXPECT_EQ(m.created_at, std::nullopt) << c.what;
    EXPECT_EQ(m.modified_at, std::nullopt) << c.what;
  }
}

TEST(OdfMeta, MissingOrInvalidGivesEmptyMetadata) {
  EXPECT_EQ(parse_odf_meta(archive_with("content.xml", "<x/>")), DocumentMetadata{});
  EXPECT_EQ(read_meta("<dc:title>\xC3</dc:title>"), DocumentMetadata{});
}

TEST(OdfMeta, WrittenTextIsExactAndReadsBack) {
  DocumentMetadata m;
  m.title = "A & B";
  m.subject = "S";
  m.keywords = "red, blue";
  const std::string xml = build_odf_meta_xml(m);
  EXPECT_EQ(xml,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
            " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
            " office:version=\"1.3\">\n"
            "  <office:meta>\n"
            "    <meta:generator>Velmora/1.0</meta:generator>\n"
            "    <dc:title>A &amp; B</dc:title>\n"
            "    <dc:subject>S</dc:subject>\n"
            "    <dc:creator>Velmora</dc:creator>\n"
            "    <meta:keyword>red, blue</meta:keyword>\n"
            "  </office:meta>\n"
            "</office:document-meta>");
  DocumentMetadata expected = m;
  expected.author = "Velmora";
  EXPECT_EQ(read_meta(xml), expected);
}

TEST(OdfManifest, WrittenText) {
  EXPECT_EQ(build_odf_manifest_xml("application/vnd.oasis.opendocument.spreadsheet", {}),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.3\">\n"
            "  <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.3\" manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>\n"
            "  <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
            "  <manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>\n"
            "  <manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>\n"
            "</manifest:manifest>");
  const std::string with_files = build_odf_manifest_xml(
      "application/vnd.oasis.opendocument.text",
      {{"settings.xml", "text/xml"}, {"Pictures/a&b.png", "image/png"}});
  EXPECT_NE(with_files.find("  <manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>\n"
                            "  <manifest:file-entry manifest:full-path=\"settings.xml\" manifest:media-type=\"text/xml\"/>\n"
                            "  <manifest:file-entry manifest:full-path=\"Pictures/a&amp;b.png\" manifest:media-type=\"image/png\"/>\n"
                            "</manifest:manifest>"),
            std::string::npos);
}

// Parts an OOXML package preserved never go into an OpenDocument one.
TEST(OdfPassthrough, KeepsOnlyPartsOfItsOwnFamily) {
  const std::pair<std::string, bool> cases[] = {
      {"[Content_Types].xml", false},    {"_rels/.rels", false},
      {"word/document.xml", false},      {"xl/worksheets/sheet1.xml", false},
      {"ppt/slides/slide1.xml", false},  {"docProps/core.xml", false},
      {"customXml/item1.xml", false},    {"Pictures/_rels/a.png.rels", false},
      {"Pictures/a.rels", false},        {"Thumbnails/thumbnail.png", true},
      {"Configurations2/x.bin", true},   {"Pictures/word/a.png", true},
      {"docPropsX/a.xml", true},         {"Basic/xl/a.xml", true},
  };
  std::vector<velmora_model::common::PassthroughPart> parts;
  std::vector<std::string> kept;
  for (const auto& [path, keep] : cases) {
    parts.push_back({path, ""});
    if (keep) kept.push_back(path);
  }
  std::vector<std::string> got;
  for (const auto& p : odf_passthrough(parts)) got.push_back(p.path);
  EXPECT_EQ(got, kept);
}

}  // namespace
}  // namespace velmora_odf::common
