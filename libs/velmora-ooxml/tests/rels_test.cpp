/*
 * Pins the behaviour of the package helpers that other readers and writers lean on: resolving
 * relationship targets, parsing relationship parts, mapping file names and data URLs to image
 * types, and writing and reading the core properties. Most tests are tables whose rows stream
 * their input on failure, so a broken row names itself. The core property readings go through a
 * real in-memory zip made by one helper, because the parser takes an archive and looks up
 * docProps/core.xml itself. Malformed input is expected to yield partial or default results, not
 * an error.
 */
#include "velmora/ooxml/rels.h"

#include <gtest/gtest.h>

#include "velmora/zipxml/zip_builder.h"

namespace velmora_ooxml::rels {
namespace {

TEST(ResolveRelPath, Table) {
  // Each row is base folder, target, resulting part. A relative target is walked segment by
  // segment: empty and "." segments vanish, and ".." removes the last one, so "ppt/slides" with
  // "../media/image2.png" gives "ppt/media/image2.png". Going above the root is ignored, hence "x"
  // from "xl" and "../../x". A target with a leading slash drops the base and its leading slashes
  // but is otherwise left as is, so "/a/../b" keeps its dots.
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"word", "media/image1.png", "word/media/image1.png"},
      {"ppt/slides", "../media/image2.png", "ppt/media/image2.png"},
      {"ppt", "/ppt/slides/slide1.xml", "ppt/slides/slide1.xml"},
      {"xl", "../../x", "x"},
      {"word", "./a//b", "word/a/b"},
      {"word", "/a/../b", "a/../b"},
      {"word", "//x", "x"},
      {"", "a.xml", "a.xml"},
      {"xl/", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
  };
  for (const auto& [base, target, part] : cases) EXPECT_EQ(resolve_rel_path(base, target), part) << base << " " << target;
}

TEST(ParseRels, Table) {
  // Six entries leave three. The second rId1 replaces the first, rId2 is dropped for lack of a
  // Target, and the last for lack of an Id. A missing Type is tolerated and reads as empty. The r:
  // prefix doesn't hide an element, and &amp; in a target is decoded.
  const std::string rels =
      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"t1\" Target=\"a.xml\"/>"
      "<Relationship Id=\"rId1\" Type=\"t2\" Target=\"b.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"t\"/>"
      "<Relationship Id=\"rId3\" Target=\"c.xml\"/>"
      "<r:Relationship Id=\"rId4\" Target=\"https://x.test/?a=1&amp;b=2\" TargetMode=\"External\"></r:Relationship>"
      "<Relationship Target=\"d.xml\"/>"
      "</Relationships>";
  const RelationshipMap map = parse_rels(rels);
  EXPECT_EQ(map.size(), 3u);
  EXPECT_EQ(map.at("rId1"), (Relationship{"t2", "b.xml", std::nullopt}));
  EXPECT_EQ(map.at("rId3"), (Relationship{"", "c.xml", std::nullopt}));
  EXPECT_EQ(map.at("rId4"), (Relationship{"", "https://x.test/?a=1&b=2", "External"}));
}

TEST(ParseRels, SyntaxErrorKeepsWhatCameBefore) {
  // The closing tag doesn't match the open oops element, so parsing ends there: "a" is already
  // stored, while "b" after it is not reached.
  const RelationshipMap map = parse_rels(
      "<Relationships><Relationship Id=\"a\" Target=\"x\"/><oops></Relationships>"
      "<Relationship Id=\"b\" Target=\"y\"/>");
  EXPECT_EQ(map.size(), 1u);
  EXPECT_TRUE(map.count("a"));
}

TEST(MimeFromExt, Table) {
  // Only what follows the last dot counts, in either case, so "a.png.bin" is not an image. A name
  // without a dot is itself taken as the extension, which is why "png" maps but "noext" falls
  // back.
  const std::pair<std::string, std::string> cases[] = {
      {"word/media/Image1.PNG", "image/png"}, {"a.jpg", "image/jpeg"}, {"a.JPEG", "image/jpeg"},
      {"a.gif", "image/gif"}, {"a.svg", "image/svg+xml"}, {"a.webp", "image/webp"},
      {"a.tiff", "application/octet-stream"}, {"png", "image/png"}, {"noext", "application/octet-stream"},
      {"a.png.bin", "application/octet-stream"},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(mime_from_ext(name), type) << name;
}

TEST(ExtFromDataUrl, Table) {
  using P = std::pair<std::string, std::string>;
  // The payload is all that follows the first comma, so "x,y" stays whole. An unrecognised type
  // falls back to png yet keeps its payload. Matching is case-sensitive: "image/JPEG" loses only
  // the type, while "DATA:" fails the prefix and loses the payload too, as does a URL with no
  // comma.
  const std::pair<std::string, P> cases[] = {
      {"data:image/jpeg;base64,AAA=", {"jpg", "AAA="}},
      {"data:image/svg+xml;base64,PHN2Zy8+", {"svg", "PHN2Zy8+"}},
      {"data:image/gif;base64,R0", {"gif", "R0"}},
      {"data:image/webp,x,y", {"webp", "x,y"}},
      {"data:image/png;base64,", {"png", ""}},
      {"data:image/JPEG;base64,Q", {"png", "Q"}},
      {"DATA:image/jpeg;base64,Q", {"png", ""}},
      {"data:image/jpeg", {"png", ""}},
      {"https://x/a.jpg", {"png", ""}},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(ext_from_data_url(url), expected) << url;
}

SafeZipArchive archive_with(std::string_view name, std::string_view text) {
  velmora_zipxml::ZipBuilder b;
  // EXPECT and not ASSERT, since ASSERT returns without a value and so doesn't compile in a
  // function that returns one.
  EXPECT_TRUE(b.add_utf8(name, text).ok());
  auto zip = std::move(b).finish();
  return std::move(SafeZipArchive::from_bytes_with_limits(zip.value(), {}).value());
}

TEST(CoreProps, WrittenTextIsExact) {
  DocumentMetadata m;
  m.title = "A & B";
  m.subject = "<s>";
  m.keywords = "k1, k2";
  // Set to show that the writer emits no element for it; the unset author, by contrast, comes out
  // as the default creator.
  m.language = "tr-TR";
  EXPECT_EQ(build_core_props_xml(m),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
            " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\""
            " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
            "  <dc:title>A &amp; B</dc:title>\n"
            "  <dc:subject>&lt;s&gt;</dc:subject>\n"
            "  <dc:creator>Velmora</dc:creator>\n"
            "  <cp:keywords>k1, k2</cp:keywords>\n"
            "</cp:coreProperties>");
}

TEST(CoreProps, RoundTripTakesTheFourTextsAndTheDefaultCreator) {
  DocumentMetadata m;
  m.title = "A & B";
  m.subject = "s\n2";
  m.keywords = "k";
  // Doesn't survive the trip: the expected metadata leaves it unset, and the whole structs are
  // compared.
  m.created_at = "2024-01-01T00:00:00Z";
  const DocumentMetadata back = parse_core_props(archive_with("docProps/core.xml", build_core_props_xml(m)));
  DocumentMetadata expected;
  expected.title = "A & B";
  expected.subject = "s\n2";
  expected.keywords = "k";
  expected.author = "Velmora";
  EXPECT_EQ(back, expected);
}

TEST(CoreProps, ReadingTable) {
  struct Case {
    const char* what;
    std::string xml;
    DocumentMetadata expected;
  };
  auto meta = [](std::string title, std::string author, std::optional<std::string> modified = std::nullopt,
                 std::optional<std::string> language = std::nullopt) {
    DocumentMetadata m;
    m.title = std::move(title);
    m.author = std::move(author);
    m.modified_at = std::move(modified);
    m.language = std::move(language);
    return m;
  };
  // Title and creator append each text run, while modified and language keep only the last, so a
  // comment that splits "tr" from "en" leaves "en". Text inside an unknown nested element is
  // dropped, and its end tag clears the current field, which loses "after" as well.
  const Case cases[] = {
      {"two creators joined; last modified wins",
       "<cp:coreProperties><dc:creator>Ay</dc:creator><dc:creator>şe</dc:creator>"
       "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">1</dcterms:modified>"
       "<dcterms:modified>2</dcterms:modified></cp:coreProperties>",
       meta("", "Ayşe", "2")},
      {"references and CDATA", "<x><dc:title>A &amp; B&#x21;<![CDATA[ignored]]> C</dc:title></x>",
       meta("A & B! C", "")},
      {"a nested element takes over; after its end nothing is current", "<dc:title>a<b>inner</b>after</dc:title>",
       meta("a", "")},
      {"empty tag keeps the current element", "<dc:title>a<br/>b</dc:title>", meta("ab", "")},
      {"replacing fields take the last run", "<dc:language>tr<!--c-->en</dc:language>", meta("", "", {}, "en")},
      {"syntax error keeps what came before", "<dc:title>kept</dc:title><dc:creator>x</oops>",
       meta("kept", "x")},
      {"not text at all", "", meta("", "")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_core_props(archive_with("docProps/core.xml", c.xml)), c.expected) << c.what;
  }
}

// Entities are never expanded: the reference reads as empty text and costs one event.
TEST(CoreProps, BillionLaughsReadsAsEmptyText) {
  std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
  // Each level refers ten times to the one below, so lol9 fully expanded would be 10^9 copies of
  // "lol", about 3 GB.
  for (int i = 1; i <= 9; ++i) {
    xml += "<!ENTITY lol" + std::to_string(i) + " \"";
    // The first level points at the unnumbered "lol", hence the empty suffix when i is 1.
    for (int k = 0; k < 10; ++k) xml += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
    xml += "\">";
  }
  xml += "]><cp:coreProperties><dc:title>a&lol9;b</dc:title></cp:coreProperties>";
  EXPECT_EQ(parse_core_props(archive_with("docProps/core.xml", xml)).title, "ab");
}

TEST(CoreProps, MissingOrInvalidPartGivesEmptyMetadata) {
  EXPECT_EQ(parse_core_props(archive_with("other.xml", "<dc:title>x</dc:title>")), DocumentMetadata{});
  // The byte 0xFF can't occur in UTF-8, and it costs the whole part, not just the title.
  EXPECT_EQ(parse_core_props(archive_with("docProps/core.xml", "<dc:title>\xFF</dc:title>")), DocumentMetadata{});
}

}  // namespace
}  // namespace velmora_ooxml::rels
