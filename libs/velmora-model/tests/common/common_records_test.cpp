// The common records read from JSON text, from buffered content and from the
// command's argument tree, and written back.
#include "velmora/model/common/common_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace velmora_model::common {
namespace {

namespace vj = velmora_json;

enum class Rec { Metadata, Setup, Margins, Size, Passthrough };

// Reads `text` with the record's reader on one side and writes the result back
// with the record's codec; gives the written text or "error: <message>".
template <class T>
std::string outcome(const Result<T>& r) {
  if (!r.ok()) return "error: " + r.message();
  return vj::to_json(*r);
}

std::string via_text(Rec rec, const std::string& text) {
  Reader r(text);
  auto finish = [&](auto res) -> std::string {
    if (res.ok()) {
      vj::Status st = r.finish();
      if (!st.ok()) return "error: " + st.message();
    }
    return outcome(res);
  };
  switch (rec) {
    case Rec::Metadata: return finish(read_document_metadata_json(r));
    case Rec::Setup: return finish(read_page_setup_json(r));
    case Rec::Margins: return finish(read_page_margins_json(r));
    case Rec::Size: return finish(read_page_size_kind_json(r));
    case Rec::Passthrough: return finish(read_passthrough_list_json(r));
  }
  return {};
}

std::string via_content(Rec rec, const std::string& text) {
  auto c = vj::parse_content(text);
  if (!c.ok()) return "parse: " + c.message();
  switch (rec) {
    case Rec::Metadata: return outcome(read_document_metadata_buffered(*c));
    case Rec::Setup: return outcome(read_page_setup_buffered(*c));
    case Rec::Margins: return outcome(read_page_margins_buffered(*c));
    case Rec::Size: return outcome(read_page_size_kind_buffered(*c));
    case Rec::Passthrough: return outcome(read_passthrough_list_buffered(*c));
  }
  return {};
}

std::string via_value(Rec rec, const std::string& text) {
  auto v = vj::parse_value(text);
  if (!v.ok()) return "parse: " + v.message();
  switch (rec) {
    case Rec::Metadata: return outcome(read_document_metadata_value(*v));
    case Rec::Setup: return outcome(read_page_setup_value(*v));
    case Rec::Margins: return outcome(read_page_margins_value(*v));
    case Rec::Size: return outcome(read_page_size_kind_value(*v));
    case Rec::Passthrough: return outcome(read_passthrough_list_value(*v));
  }
  return {};
}

// Drops " at line L column C" so one expectation serves all three sides.
std::string unlocated(std::string s) {
  auto at = s.rfind(" at line ");
  if (at != std::string::npos) s.erase(at);
  return s;
}

constexpr const char* kSame = nullptr;

struct Case {
  Rec rec;
  const char* text;
  // Written text after a successful read, or "error: <message>" (no position).
  const char* file;
  const char* buffered = kSame;  // kSame: as `file`
  const char* value = kSame;     // kSame: as `buffered`
};

const char* const kMetaAll =
    R"({"title":"T","author":"A","subject":"S","keywords":"k1, k2","createdAt":"2024-01-01T00:00:00.000Z","modifiedAt":null,"language":"tr"})";
const char* const kMetaFour =
    R"({"title":"T","author":"A","subject":"S","keywords":"K","createdAt":null,"modifiedAt":null,"language":null})";
const char* const kDefaultSetup =
    R"({"size":"a4","widthPt":595.28,"heightPt":841.89,"landscape":false,"margins":{"topPt":72.0,"bottomPt":72.0,"leftPt":72.0,"rightPt":72.0},"watermark":null,"columns":1})";
const char* const kMargins = R"({"topPt":1.0,"bottomPt":2.0,"leftPt":3.0,"rightPt":4.0})";

std::string setup_with(const std::string& extra_or_columns) {
  return R"({"size":"a4","widthPt":595.28,"heightPt":841.89,"landscape":false,"margins":[72,72,72,72])" +
         extra_or_columns + "}";
}

TEST(CommonRecords, ReadAndWriteBackOnEverySide) {
  const std::string col0 = setup_with(R"(,"columns":0)");
  const std::string col3 = setup_with(R"(,"columns":3)");
  const std::string col255 = setup_with(R"(,"columns":255)");
  const std::string col256 = setup_with(R"(,"columns":256)");
  const std::string col_neg = setup_with(R"(,"columns":-1)");
  const std::string col_frac = setup_with(R"(,"columns":2.5)");
  const std::string col_null = setup_with(R"(,"columns":null)");
  const std::string col_none = setup_with("");
  const std::string written_col0 = std::string(kDefaultSetup).replace(std::string(kDefaultSetup).size() - 2, 1, "0");
  const std::string written_col3 = std::string(kDefaultSetup).replace(std::string(kDefaultSetup).size() - 2, 1, "3");
  const std::string written_col255 = std::string(kDefaultSetup).replace(std::string(kDefaultSetup).size() - 2, 1, "255");

  const Case cases[] = {
      // DocumentMetadata
      {Rec::Metadata, kMetaAll, kMetaAll},
      {Rec::Metadata, R"({"keywords":"K","subject":"S","author":"A","title":"T"})", kMetaFour},
      {Rec::Metadata, "{}", "error: missing field `title`"},
      {Rec::Metadata, R"({"title":"T","author":"A","subject":"S"})", "error: missing field `keywords`"},
      {Rec::Metadata, R"({"createdAt":null,"createdAt":null,"title":"T"})",
       "error: duplicate field `createdAt`", kSame, "error: missing field `author`"},
      {Rec::Metadata, R"({"title":"x","title":"T","author":"A","subject":"S","keywords":"K"})",
       "error: duplicate field `title`", kSame, kMetaFour},
      {Rec::Metadata,
       R"({"zz":{"a":[1,[2,{"b":null}]],"c":{}},"title":"T","author":"A","subject":"S","keywords":"K","Title":5})",
       kMetaFour},
      // The tree visits keys in byte order, so `author` fails before `title`.
      {Rec::Metadata, R"({"title":5,"author":true,"subject":"S","keywords":"K"})",
       "error: invalid type: integer `5`, expected a string", kSame,
       "error: invalid type: boolean `true`, expected a string"},
      {Rec::Metadata, R"(["T","A","S","K",null,null,null])", kMetaFour},
      {Rec::Metadata, R"(["T","A","S","K",null,null])",
       "error: invalid length 6, expected struct DocumentMetadata with 7 elements"},
      {Rec::Metadata, R"(["T","A","S","K",null,null,null,1])", "error: trailing characters",
       "error: invalid length 8, expected 7 elements in sequence",
       "error: invalid length 8, expected fewer elements in array"},
      {Rec::Metadata, "null", "error: invalid type: null, expected struct DocumentMetadata"},
      {Rec::Metadata, R"("T")", "error: invalid type: string \"T\", expected struct DocumentMetadata"},
      // PageSetup
      {Rec::Setup, kDefaultSetup, kDefaultSetup},
      {Rec::Setup, col_none.c_str(), kDefaultSetup},
      {Rec::Setup, col0.c_str(), written_col0.c_str()},
      {Rec::Setup, col3.c_str(), written_col3.c_str()},
      {Rec::Setup, col255.c_str(), written_col255.c_str()},
      {Rec::Setup, col256.c_str(), "error: invalid value: integer `256`, expected u8"},
      {Rec::Setup, col_neg.c_str(), "error: invalid value: integer `-1`, expected u8"},
      {Rec::Setup, col_frac.c_str(), "error: invalid type: floating point `2.5`, expected u8"},
      {Rec::Setup, col_null.c_str(), "error: invalid type: null, expected u8"},
      {Rec::Setup, R"(["custom",595.28,841.89,false,[72,72,72,72]])",
       R"({"size":"custom","widthPt":595.28,"heightPt":841.89,"landscape":false,"margins":{"topPt":72.0,"bottomPt":72.0,"leftPt":72.0,"rightPt":72.0},"watermark":null,"columns":1})"},
      {Rec::Setup, R"(["a4",612,792,true,[1,2,3,4],"DRAFT",2])",
       R"({"size":"a4","widthPt":612.0,"heightPt":792.0,"landscape":true,"margins":{"topPt":1.0,"bottomPt":2.0,"leftPt":3.0,"rightPt":4.0},"watermark":"DRAFT","columns":2})"},
      {Rec::Setup, R"(["a4",612,792,true])",
       "error: invalid length 4, expected struct PageSetup with 7 elements"},
      {Rec::Setup, R"(["a4",612,792,true,[1,2,3,4],null,1,0])", "error: trailing characters",
       "error: invalid length 8, expected 7 elements in sequence",
       "error: invalid length 8, expected fewer elements in array"},
      {Rec::Setup, R"({"size":"A4"})",
       "error: unknown variant `A4`, expected one of `a4`, `letter`, `a5`, `custom`"},
      {Rec::Setup, R"({"widthPt":"600","size":"a4"})",
       "error: invalid type: string \"600\", expected f64", kSame,
       "error: invalid type: string \"600\", expected f64"},
      {Rec::Setup, R"({"size":"a4","widthPt":600})", "error: missing field `heightPt`"},
      {Rec::Setup, R"({"size":"a4","widthPt":1,"heightPt":2,"landscape":1,"margins":[1,2,3,4]})",
       "error: invalid type: integer `1`, expected a boolean"},
      {Rec::Setup, R"({"size":"a4","widthPt":1,"heightPt":2,"landscape":false,"margins":[72,72,72]})",
       "error: invalid length 3, expected struct PageMargins with 4 elements"},
      {Rec::Setup, "[]", "error: invalid length 0, expected struct PageSetup with 7 elements"},
      // PageMargins
      {Rec::Margins, R"({"rightPt":4,"leftPt":3,"bottomPt":2,"topPt":1})", kMargins},
      {Rec::Margins, R"({"topPt":1,"leftPt":3})", "error: missing field `bottomPt`"},
      {Rec::Margins, "[1,2,3,4]", kMargins},
      {Rec::Margins, "[1e2,0.5,-3,4]",
       R"({"topPt":100.0,"bottomPt":0.5,"leftPt":-3.0,"rightPt":4.0})"},
      {Rec::Margins, "true", "error: invalid type: boolean `true`, expected struct PageMargins"},
      // PageSizeKind; held content refuses malformed words the way the argument tree does.
      {Rec::Size, R"("letter")", R"("letter")"},
      {Rec::Size, R"({"letter":null})", R"("letter")"},
      {Rec::Size, R"("Letter")",
       "error: unknown variant `Letter`, expected one of `a4`, `letter`, `a5`, `custom`"},
      {Rec::Size, R"("legal")",
       "error: unknown variant `legal`, expected one of `a4`, `letter`, `a5`, `custom`"},
      {Rec::Size, R"({"letter":1})", "error: invalid type: integer `1`, expected unit"},
      {Rec::Size, "{}", "error: expected value",
       "error: invalid value: map, expected map with a single key"},
      {Rec::Size, R"({"a4":null,"a5":null})", "error: expected value",
       "error: invalid value: map, expected map with a single key"},
      {Rec::Size, "4", "error: expected value",
       "error: invalid type: integer `4`, expected string or map"},
      // Passthrough list
      {Rec::Passthrough, "[]", "[]"},
      {Rec::Passthrough, R"([{"contentBase64":"QQ==","path":"x/a.bin"},["../evil","not base64!"]])",
       R"([{"path":"x/a.bin","contentBase64":"QQ=="},{"path":"../evil","contentBase64":"not base64!"}])"},
      {Rec::Passthrough, "null", "error: invalid type: null, expected a sequence"},
      {Rec::Passthrough, R"([{"path":"a"}])", "error: missing field `contentBase64`"},
      {Rec::Passthrough, R"([{}])", "error: missing field `path`"},
      {Rec::Passthrough, R"([["a"]])",
       "error: invalid length 1, expected struct PassthroughPart with 2 elements"},
      {Rec::Passthrough, R"([{"path":1}])", "error: invalid type: integer `1`, expected a string"},
      {Rec::Passthrough, R"([5])", "error: invalid type: integer `5`, expected struct PassthroughPart"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string buffered = c.buffered ? c.buffered : c.file;
    const std::string value = c.value ? c.value : buffered;
    const std::string file = via_text(c.rec, c.text);
    EXPECT_EQ(unlocated(file), c.file);
    if (file.rfind("error: ", 0) == 0) {
      EXPECT_NE(file.find(" at line 1 column "), std::string::npos) << file;
    }
    EXPECT_EQ(via_content(c.rec, c.text), buffered);
    EXPECT_EQ(via_value(c.rec, c.text), value);
  }
}

TEST(CommonRecords, FileSideErrorsCarryThePositionOfTheFault) {
  EXPECT_EQ(via_text(Rec::Metadata, "{\n  \"title\": 5}"),
            "error: invalid type: integer `5`, expected a string at line 2 column 12");
  EXPECT_EQ(via_text(Rec::Metadata, R"({"title":"T"})"), "error: missing field `author` at line 1 column 13");
}

TEST(CommonRecords, FieldWritersAddCommasOnlyAfterTheFirstField) {
  PassthroughList parts = {{"a", "QQ=="}};
  std::string out;
  Writer w(out);
  w.begin_object();
  write_metadata_field(w, DocumentMetadata{});
  write_page_setup_field(w, PageSetup{});
  write_passthrough_field(w, parts);
  w.end_object();
  EXPECT_EQ(out, std::string(R"({"metadata":{"title":"","author":"","subject":"","keywords":"","createdAt":null,"modifiedAt":null,"language":null},"pageSetup":)") +
                     kDefaultSetup + R"(,"passthrough":[{"path":"a","contentBase64":"QQ=="}]})");

  std::string alone;
  Writer w2(alone);
  w2.begin_object();
  write_passthrough_field(w2, {});
  w2.end_object();
  EXPECT_EQ(alone, R"({"passthrough":[]})");
}

TEST(CommonRecords, NonFiniteLengthsAreWrittenAsTheirDefaults) {
  PageSetup setup;
  setup.width_pt = std::numeric_limits<double>::infinity();
  setup.height_pt = std::nan("");
  setup.margins.left_pt = -std::numeric_limits<double>::infinity();
  setup.margins.top_pt = 10;
  const std::string text = vj::to_json(setup);
  EXPECT_EQ(text, R"({"size":"a4","widthPt":595.28,"heightPt":841.89,"landscape":false,"margins":{"topPt":10.0,"bottomPt":72.0,"leftPt":72.0,"rightPt":72.0},"watermark":null,"columns":1})");
  Reader r(text);
  EXPECT_TRUE(read_page_setup_json(r).ok());
}

TEST(CommonRecords, PassthroughElementOfAPayloadArray) {
  const std::string text = R"([[{"path":"a","contentBase64":""}]])";
  Reader r(text);
  ASSERT_TRUE(r.enter().ok());
  r.eat();
  bool first = true;
  auto part = read_next_passthrough_element(r, first);
  ASSERT_TRUE(part.ok()) << part.message();
  ASSERT_TRUE(part->has_value());
  EXPECT_EQ((*part)->at(0).path, "a");
  auto none = read_next_passthrough_element(r, first);
  ASSERT_TRUE(none.ok()) << none.message();
  EXPECT_FALSE(none->has_value());
}

}  // namespace
}  // namespace velmora_model::common
