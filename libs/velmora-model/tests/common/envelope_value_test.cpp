// The envelope on the command side: read from the argument tree, written into a reply.
#include "velmora/model/common/document_value.h"

#include <gtest/gtest.h>

#include <string>

#include "envelope_samples.h"

namespace velmora_model::common {
namespace {

namespace vj = velmora_json;
using namespace samples;

std::string written(const OfficeDocument& doc) {
  std::string out;
  write_document_json(doc, out);
  return out;
}

// The written text of the envelope argument, or "error: <message>".
std::string read_arg(const std::string& text) {
  // Text that is not JSON gets a prefix of its own, so a typing slip in a test string cannot pass
  // for a refusal by the envelope reader.
  auto v = vj::parse_value(text);
  if (!v.ok()) return "parse: " + v.message();
  auto doc = read_document_value(*v);
  return doc.ok() ? written(*doc) : "error: " + doc.message();
}

// Inputs may vary in form, but the result is written in one form, with kind before payload. The
// key order is free, a kind may be spelled as a string or as a map from its name to null, and
// unknown keys are passed over; "Kind" counts as unknown because case matters. An array of kind
// and payload is read as well.
TEST(EnvelopeValue, ReadsAsTheFileSideDoes) {
  const std::string calc = envelope("calc", kCalc);
  const std::string slides = envelope("slides", kSlides);
  const std::pair<std::string, std::string> cases[] = {
      {calc, calc},
      {envelope("writer", kWriter), envelope("writer", kWriter)},
      {envelope("pdf", kPdf), envelope("pdf", kPdf)},
      {R"({"payload":)" + kCalc + R"(,"kind":"calc"})", calc},
      {R"({"kind":"pdf","kind":"calc","payload":)" + kCalc + "}", calc},  // the last repeat stands
      {R"({"zz":1,"kind":{"calc":null},"Kind":"pdf","payload":)" + kCalc + "}", calc},
      {R"(["slides",)" + kSlides + "]", slides},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(read_arg(text), want) << text;
}

TEST(EnvelopeValue, DefaultsOfAbsentPayloadKeys) {
  // Only blocks is required of a writer payload. The absent page setup becomes an upright A4 page
  // with 72 pt margins and one column, and the absent header and footer equal kBand.
  const std::string writer = read_arg(R"({"kind":"writer","payload":{"blocks":[]}})");
  EXPECT_EQ(writer, envelope("writer", R"({"metadata":)" + kEmptyMeta +
                                           R"(,"pageSetup":{"size":"a4","widthPt":595.28,"heightPt":841.89,"landscape":false,"margins":{"topPt":72.0,"bottomPt":72.0,"leftPt":72.0,"rightPt":72.0},"watermark":null,"columns":1},"header":)" +
                                           kBand + R"(,"footer":)" + kBand +
                                           R"(,"blocks":[],"comments":[],"passthrough":[]})"));
  // Zero pages and empty base64 text count as given values; only leaving out either key is an
  // error.
  EXPECT_EQ(read_arg(R"({"kind":"pdf","payload":{"pageCount":0,"pdfBase64":""}})"),
            envelope("pdf", R"({"metadata":)" + kEmptyMeta +
                                R"(,"pdfBase64":"","pageCount":0,"annotations":[],"signatures":[]})"));
}

// Each input yields one message, so the table also fixes which fault is reported first. With two
// kinds in the map and a payload of 1, the kind is blamed; with ["slides",null,1], the null
// payload is blamed before the extra element.
TEST(EnvelopeValue, RefusedArgumentsNameTheFault) {
  const std::string kinds = "expected one of `writer`, `calc`, `slides`, `pdf`";
  // In array form the length in the message is the position where a required element was missing.
  // An empty writer array gives 4, because metadata, page setup, header and footer have defaults
  // and blocks comes fifth. An empty pdf array gives 1, because only metadata comes before the
  // required pdfBase64. A kind in an array envelope must be a plain string, although the object
  // form also takes a map.
  const std::pair<std::string, std::string> cases[] = {
      {"{}", "missing field `kind`"},
      {R"({"Kind":"calc","payload":)" + kCalc + "}", "missing field `kind`"},
      {R"({"kind":"calc"})", "missing field `payload`"},
      {R"({"kind":"Calc","payload":)" + kCalc + "}", "unknown variant `Calc`, " + kinds},
      {R"({"kind":{"calc":1},"payload":)" + kCalc + "}", "invalid type: integer `1`, expected unit"},
      {R"({"kind":{"nope":1},"payload":)" + kCalc + "}", "unknown variant `nope`, " + kinds},
      {R"({"kind":{},"payload":)" + kCalc + "}", "invalid value: map, expected map with a single key"},
      {R"({"kind":{"calc":null,"pdf":null},"payload":1})",
       "invalid value: map, expected map with a single key"},
      {R"({"kind":1,"payload":)" + kCalc + "}", "invalid type: integer `1`, expected string or map"},
      {R"({"kind":["calc"],"payload":1})", "invalid type: sequence, expected string or map"},
      {R"({"kind":"calc","payload":null})", "invalid type: null, expected struct Workbook"},
      {R"({"kind":"writer","payload":{}})", "missing field `blocks`"},
      {R"({"kind":"writer","payload":5})", "invalid type: integer `5`, expected struct WriterDocument"},
      {R"({"kind":"writer","payload":[]})",
       "invalid length 4, expected struct WriterDocument with 7 elements"},
      {R"({"kind":"pdf","payload":{}})", "missing field `pdfBase64`"},
      {R"({"kind":"pdf","payload":{"pdfBase64":""}})", "missing field `pageCount`"},
      {R"({"kind":"pdf","payload":{"pdfBase64":"","pageCount":4294967296}})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"kind":"pdf","payload":{"pdfBase64":"","pageCount":-1}})",
       "invalid value: integer `-1`, expected u32"},
      {R"({"kind":"pdf","payload":{"pdfBase64":"","pageCount":1.5}})",
       "invalid type: floating point `1.5`, expected u32"},
      {R"({"kind":"pdf","payload":{"pdfBase64":5,"pageCount":1}})",
       "invalid type: integer `5`, expected a string"},
      {R"({"kind":"pdf","payload":[]})",
       "invalid length 1, expected struct PdfDocumentState with 5 elements"},
      {R"({"kind":"pdf","payload":[null,""]})", "invalid type: null, expected struct DocumentMetadata"},
      {R"({"kind":"pdf","payload":[)" + kEmptyMeta + R"(,""]})",
       "invalid length 2, expected struct PdfDocumentState with 5 elements"},
      {R"({"kind":"pdf","payload":[)" + kEmptyMeta + R"(,"",1,[],[],0]})",
       "invalid length 6, expected fewer elements in array"},
      {"null", "invalid type: null, expected adjacently tagged enum OfficeDocument"},
      {"[]", "invalid length 0, expected adjacently tagged enum OfficeDocument"},
      {R"(["slides"])", "invalid length 1, expected adjacently tagged enum OfficeDocument"},
      {R"([{"slides":null},)" + kSlides + "]", "invalid type: map, expected variant identifier"},
      {R"(["slides",)" + kSlides + ",1]", "invalid length 3, expected fewer elements in array"},
      {R"(["slides",null,1])", "invalid type: null, expected struct Presentation"},
  };
  // The table holds bare messages, so the prefix that read_arg puts before a refusal is added
  // here.
  for (const auto& [text, want] : cases) EXPECT_EQ(read_arg(text), "error: " + want) << text;
}

// The example values of the documentation, spelled as written there.
TEST(EnvelopeValue, DocumentedExampleValues) {
  // Successes and refusals are mixed in this table, so the wanted texts carry the "error: " prefix
  // themselves. The inputs have spaces after colons and commas, which do not reach the written
  // text.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"kind": {"calc": null}, "payload": )" + kCalc + "}", envelope("calc", kCalc)},
      {R"({"kind": {"calc": 1}, "payload": )" + kCalc + "}", "error: invalid type: integer `1`, expected unit"},
      {R"({"kind": "calc"})", "error: missing field `payload`"},
      {R"({"kind": "writer", "payload": {}})", "error: missing field `blocks`"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(read_arg(text), want) << text;
  // A document built in code, without reading, must have the same page setup defaults as one read
  // from a payload with no pageSetup. The closing brace in the searched text pins columns as the
  // last member of that object.
  EXPECT_NE(written(OfficeDocument{writer::WriterDocument{}}).find(R"("watermark":null,"columns":1})"),
            std::string::npos);
}

TEST(EnvelopeValue, KindAndFormatValues) {
  const std::string formats =
      "expected one of `docx`, `odt`, `xlsx`, `ods`, `pptx`, `odp`, `pdf`, `markdown`, `csv`, "
      "`tsv`, `html`, `plainText`";
  // A format takes the same two spellings as a kind. The name is checked before the value beside
  // it: {"Docx":1} is refused for its name, while {"csv":false} has a known name and is refused
  // for its value.
  const std::pair<std::string, std::string> cases[] = {
      {R"("plainText")", "plainText"},
      {R"({"csv":null})", "csv"},
      {R"("CSV")", "error: unknown variant `CSV`, " + formats},
      {R"({"Docx":1})", "error: unknown variant `Docx`, " + formats},
      {R"({"csv":false})", "error: invalid type: boolean `false`, expected unit"},
      {"true", "error: invalid type: boolean `true`, expected string or map"},
      {"2.5", "error: invalid type: floating point `2.5`, expected string or map"},
  };
  for (const auto& [text, want] : cases) {
    auto v = vj::parse_value(text);
    ASSERT_TRUE(v.ok());
    auto f = read_file_format_value(*v);
    EXPECT_EQ(f.ok() ? std::string(file_format_name(*f)) : "error: " + f.message(), want) << text;
  }
  auto v = vj::parse_value(R"({"slides":null})");
  ASSERT_TRUE(v.ok());
  // The result is checked before the next line dereferences it. The value reader and the tag
  // reader must agree on the map spelling.
  ASSERT_TRUE(read_document_kind_value(*v).ok());
  EXPECT_EQ(*read_document_kind_value(*v), DocumentKind::slides);
  EXPECT_EQ(*read_document_kind_tag(*v), DocumentKind::slides);
}

TEST(EnvelopeValue, ReplyEntriesAreTheFileSideBytes) {
  // The pairs deduce to one type, a C string and a std::string, which the braced list needs in
  // order to be iterated.
  for (const auto& [kind, payload] : {std::pair{"writer", kWriter}, std::pair{"calc", kCalc},
                                      std::pair{"slides", kSlides}, std::pair{"pdf", kPdf}}) {
    auto v = vj::parse_value(envelope(kind, payload));
    ASSERT_TRUE(v.ok());
    auto doc = read_document_value(*v);
    ASSERT_TRUE(doc.ok()) << doc.message();
    std::string reply;
    vj::Writer w(reply);
    // The entry and field helpers write members only, so the caller must open the object before
    // them and close it after them.
    w.begin_object();
    write_document_entry(w, *doc);
    write_format_field(w, FileFormat::plainText);
    write_kind_field(w, doc->kind());
    w.end_object();
    // The document member must hold the very text that write_document_json gives, and the kind
    // taken from the document must match the name it was read under.
    EXPECT_EQ(reply, R"({"document":)" + written(*doc) + R"(,"format":"plainText","kind":")" + kind + R"("})");

    // Starting a second object with the kind, and putting the format after it, shows that the
    // field helpers work in either order and set a comma only between members.
    std::string first;
    vj::Writer w2(first);
    w2.begin_object();
    write_kind_field(w2, DocumentKind::pdf);
    write_format_field(w2, FileFormat::docx);
    w2.end_object();
    EXPECT_EQ(first, R"({"kind":"pdf","format":"docx"})");
  }
}

}  // namespace
}  // namespace velmora_model::common
