#include "velmora/zipxml/xml_reader.h"

#include <gtest/gtest.h>

namespace velmora_zipxml::xml {
namespace {

// Events as short strings: "<a attrs>" start, "</a>" end, "<a/>" empty, "T:text", "R:name",
// "C:cdata", "!:comment", "?:decl", "P:pi", "D:doctype", "E" error.
std::vector<std::string> events(std::string_view doc) {
  std::vector<std::string> out;
  XmlReader r(doc);
  for (int guard = 0; guard < 1000; ++guard) {
    const Event e = r.next();
    switch (e.kind) {
      case EventKind::Start: out.push_back("<" + std::string(e.tag.name) + std::string(e.tag.attrs) + ">"); break;
      case EventKind::End: out.push_back("</" + std::string(e.tag.name) + ">"); break;
      case EventKind::Empty: out.push_back("<" + std::string(e.tag.name) + std::string(e.tag.attrs) + "/>"); break;
      case EventKind::Text: out.push_back("T:" + std::string(e.text)); break;
      case EventKind::GeneralRef: out.push_back("R:" + std::string(e.text)); break;
      case EventKind::CData: out.push_back("C:" + std::string(e.text)); break;
      case EventKind::Comment: out.push_back("!:" + std::string(e.text)); break;
      case EventKind::Decl: out.push_back("?:" + std::string(e.text)); break;
      case EventKind::PI: out.push_back("P:" + std::string(e.text)); break;
      case EventKind::DocType: out.push_back("D:" + std::string(e.text)); break;
      case EventKind::Error: out.push_back("E"); break;
      case EventKind::Eof: return out;
    }
  }
  return out;
}

using V = std::vector<std::string>;

TEST(XmlReader, EventTable) {
  const std::pair<std::string, V> cases[] = {
      {"<?xml version=\"1.0\"?><a/>", {"?:xml version=\"1.0\"", "<a/>"}},
      {"<a x='1' y=\"2\">t</a>", {"<a x='1' y=\"2\">", "T:t", "</a>"}},
      {"<a b='>'/>", {"<a b='>'/>"}},
      {"<p>A &amp; B&#10;&unknown;</p>", {"<p>", "T:A ", "R:amp", "T: B", "R:#10", "R:unknown", "</p>"}},
      {"<t> \r\n </t>", {"<t>", "T: \r\n ", "</t>"}},
      {"<t><![CDATA[<x>&amp;]]></t>", {"<t>", "C:<x>&amp;", "</t>"}},
      {"<!-- c --><?pi data?><r/>", {"!: c ", "P:pi data", "<r/>"}},
      {"<!DOCTYPE r [<!ENTITY a \"]>\"><!-- ] > -->]><r>&a;</r>",
       {"D: r [<!ENTITY a \"]>\"><!-- ] > -->]", "<r>", "R:a", "</r>"}},
      {"<w:p\n w:val='x'\n/>", {"<w:p\n w:val='x'\n/>"}},
      {"<a><b></a>", {"<a>", "<b>", "E"}},
      {"</a>", {"E"}},
      {"<a>x & y</a>", {"<a>", "T:x ", "E"}},
      {"<a>&;</a>", {"<a>", "E"}},
      {"<1a/>", {"E"}},
      {"<a b='1' <c>", {"E"}},
      {"<a><!-- open", {"<a>", "E"}},
      {"<a><![CDATA[open", {"<a>", "E"}},
      {"<a", {"E"}},
      {"<!ELEMENT x>", {"E"}},
      {"text only", {"T:text only"}},
      {"<a>unclosed", {"<a>", "T:unclosed"}},
  };
  for (const auto& [doc, expected] : cases) EXPECT_EQ(events(doc), expected) << doc;
}

TEST(XmlReader, ErrorStopsThePassForGood) {
  XmlReader r("<a></b><c/>");
  EXPECT_EQ(r.next().kind, EventKind::Start);
  const Event e = r.next();
  EXPECT_EQ(e.kind, EventKind::Error);
  EXPECT_EQ(r.error(), "end tag </b> does not match its start tag at byte 3");
  EXPECT_EQ(r.next().kind, EventKind::Eof);
  EXPECT_EQ(r.next().kind, EventKind::Eof);
}

TEST(XmlReader, DeepNestingNeedsNoRecursion) {
  const std::size_t depth = 1'000'000;
  std::string doc;
  for (std::size_t i = 0; i < depth; ++i) doc += "<a>";
  for (std::size_t i = 0; i < depth; ++i) doc += "</a>";
  XmlReader r(doc);
  std::size_t starts = 0, ends = 0;
  for (Event e = r.next(); e.kind != EventKind::Eof; e = r.next()) {
    ASSERT_NE(e.kind, EventKind::Error);
    starts += e.kind == EventKind::Start;
    ends += e.kind == EventKind::End;
  }
  EXPECT_EQ(starts, depth);
  EXPECT_EQ(ends, depth);
}

TEST(XmlReader, BillionLaughsIsOneDeclarationAndOneReference) {
  std::string doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
  for (int i = 1; i <= 9; ++i) {
    doc += " <!ENTITY lol" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) doc += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
    doc += "\">\n";
  }
  doc += "]>\n<lolz>&lol9;</lolz>";
  const V got = events(doc);
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[2].substr(0, 7), "D: lolz");
  EXPECT_EQ(got[5], "R:lol9");
}

TEST(Tag, AttributesMarkMalformedAndRepeated) {
  XmlReader r("<e a='1' b=\"x'y\" a='2' c d=3 e = '4' w:a='5' f=open/>");
  const Event e = r.next();
  ASSERT_EQ(e.kind, EventKind::Empty) << r.error();
  EXPECT_EQ(e.tag.local_name(), "e");
  const auto attrs = e.tag.attributes();
  std::vector<std::string> seen;
  for (const Attribute& a : attrs) {
    seen.push_back(std::string(a.name) + "=" + std::string(a.raw_value) + (a.malformed ? " malformed" : "") +
                   (a.repeated ? " repeated" : ""));
  }
  EXPECT_EQ(seen, (V{"a=1", "b=x'y", "a=2 repeated", "c= malformed", "d= malformed", "e=4", "w:a=5",
                     "f= malformed"}));
}

TEST(Tag, RepeatedNamesAmongManyAttributes) {
  std::string doc = "<e";
  for (int i = 0; i < 50; ++i) doc += " a" + std::to_string(i) + "='v'";
  doc += " a7='again' a42='again'/>";
  XmlReader r(doc);
  const auto attrs = r.next().tag.attributes();
  ASSERT_EQ(attrs.size(), 52u);
  for (std::size_t i = 0; i < 50; ++i) EXPECT_FALSE(attrs[i].repeated) << i;
  EXPECT_TRUE(attrs[50].repeated);
  EXPECT_TRUE(attrs[51].repeated);
}

}  // namespace
}  // namespace velmora_zipxml::xml
