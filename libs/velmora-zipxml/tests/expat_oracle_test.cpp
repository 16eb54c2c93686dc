// On well-formed parts written by other programs, our events equal expat's once text pieces,
// references and CDATA are merged into character data and an empty tag counts as a start and
// an end. expat is only the oracle here; the product never links it.
#include <expat.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "velmora/zipxml/safe_zip.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_zipxml {
namespace {

namespace fs = std::filesystem;

// "S name a=v …", "E name", "T text" with adjacent text merged.
struct Trace {
  std::vector<std::string> lines;
  std::string text;
  void flush() {
    if (!text.empty()) lines.push_back("T " + text);
    text.clear();
  }
  void start(std::string line) {
    flush();
    lines.push_back(std::move(line));
  }
};

std::vector<std::string> expat_trace(const std::string& doc) {
  Trace t;
  XML_Parser p = XML_ParserCreate("UTF-8");
  XML_SetUserData(p, &t);
  XML_SetElementHandler(
      p,
      [](void* data, const XML_Char* name, const XML_Char** attrs) {
        std::string line = std::string("S ") + name;
        for (int i = 0; attrs[i]; i += 2) line += std::string(" ") + attrs[i] + "=" + attrs[i + 1];
        static_cast<Trace*>(data)->start(line);
      },
      [](void* data, const XML_Char* name) { static_cast<Trace*>(data)->start(std::string("E ") + name); });
  XML_SetCharacterDataHandler(p, [](void* data, const XML_Char* s, int len) {
    static_cast<Trace*>(data)->text.append(s, len);
  });
  const bool ok = XML_Parse(p, doc.data(), static_cast<int>(doc.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(p);
  if (!ok) return {"expat error"};
  t.flush();
  return t.lines;
}

std::vector<std::string> our_trace(const std::string& doc) {
  Trace t;
  XmlReader r(doc);
  // expat reports character data inside the root element only.
  std::size_t depth = 0;
  for (Event e = r.next(); e.kind != EventKind::Eof; e = r.next()) {
    switch (e.kind) {
      case EventKind::Start:
      case EventKind::Empty: {
        std::string line = "S " + std::string(e.tag.name);
        for (const xml::Attribute& a : e.tag.attributes()) {
          line += " " + std::string(a.name) + "=" + xml_utils::normalize_attr_value(a.raw_value).value_or("?");
        }
        t.start(line);
        if (e.kind == EventKind::Empty) t.start("E " + std::string(e.tag.name));
        else ++depth;
        break;
      }
      case EventKind::End:
        t.start("E " + std::string(e.tag.name));
        --depth;
        break;
      case EventKind::Text:
        if (depth > 0) t.text += xml_utils::decode_text(e.text);
        break;
      case EventKind::GeneralRef:
        if (depth > 0) t.text += xml_utils::decode_general_ref(e.text);
        break;
      case EventKind::CData:
        if (depth > 0) t.text += xml_utils::decode_text(e.text);
        break;
      case EventKind::Error:
        return {"our error: " + r.error()};
      default:
        break;
    }
  }
  t.flush();
  return t.lines;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ExpatOracle, PackagesWrittenByOtherProgramsGiveTheSameEvents) {
  const fs::path dir = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-zipxml/tests/fixtures/packages";
  std::size_t parts = 0;
  for (const auto& file : fs::directory_iterator(dir)) {
    const std::string bytes = read_file(file.path());
    auto archive = SafeZipArchive::from_bytes_with_limits(bytes, {});
    ASSERT_TRUE(archive.ok()) << file.path() << ": " << archive.error().message();
    for (const auto& [name, content] : archive->entries()) {
      if (!name.ends_with(".xml") && !name.ends_with(".rels")) continue;
      ++parts;
      const auto expected = expat_trace(content);
      ASSERT_NE(expected, std::vector<std::string>{"expat error"}) << file.path().filename() << " " << name;
      EXPECT_EQ(our_trace(content), expected) << file.path().filename() << " " << name;
    }
  }
  EXPECT_GT(parts, 20u);
}

TEST(ExpatOracle, HandWrittenCornerCases) {
  const std::string docs[] = {
      "<?xml version=\"1.0\"?>\r\n<a x=\"1&#10;2\ty\r\nz\" y='&lt;&amp;&#x263A;'>line\r\nend &amp; more"
      "<![CDATA[ <raw>\r\n ]]>&#65;<b/><!-- c --><?pi x?>tail</a>",
      "<r xmlns:w=\"u\"><w:p w:val=\"&quot;q&quot;\">  </w:p>\n<e/></r>",
      "<!DOCTYPE r [<!ELEMENT r ANY>]><r>x</r>",
  };
  for (const std::string& doc : docs) EXPECT_EQ(our_trace(doc), expat_trace(doc)) << doc;
}

}  // namespace
}  // namespace velmora_zipxml
