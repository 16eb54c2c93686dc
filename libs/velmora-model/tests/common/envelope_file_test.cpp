// The envelope read from JSON text and written back.
#include "velmora/model/common/document_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "envelope_samples.h"

namespace velmora_model::common {
namespace {

namespace vj = velmora_json;
using namespace samples;

// The written text of what was read, or "error: <message>".
std::string round(const std::string& text) {
  vj::Reader r(text);
  auto doc = read_document_json(r);
  if (!doc.ok()) return "error: " + doc.message();
  vj::Status end = r.finish();
  if (!end.ok()) return "error: " + end.message();
  std::string out;
  write_document_json(*doc, out);
  return out;
}

std::string unlocated(std::string s) {
  auto at = s.rfind(" at line ");
  if (at != std::string::npos) s.erase(at);
  return s;
}

TEST(EnvelopeText, WrittenFormReadsBackToTheSameBytes) {
  for (const auto& [kind, payload] : {std::pair{"writer", kWriter}, std::pair{"calc", kCalc},
                                      std::pair{"slides", kSlides}, std::pair{"pdf", kPdf}}) {
    const std::string text = envelope(kind, payload);
    EXPECT_EQ(round(text), text);
  }
}

TEST(EnvelopeText, PayloadBeforeKindReadsTheSameDocumentForEveryKind) {
  for (const auto& [kind, payload] : {std::pair{"writer", kWriter}, std::pair{"calc", kCalc},
                                      std::pair{"slides", kSlides}, std::pair{"pdf", kPdf}}) {
    const std::string held = R"({"payload":)" + payload + R"(,"kind":")" + kind + R"("})";
    EXPECT_EQ(round(held), envelope(kind, payload));
  }
}

TEST(EnvelopeText, NonFiniteLengthsNeverReachTheStoredText) {
  writer::WriterDocument doc;
  doc.page_setup.width_pt = std::numeric_limits<double>::infinity();
  doc.page_setup.margins.right_pt = std::nan("");
  std::string out;
  write_document_json(OfficeDocument{doc}, out);
  EXPECT_NE(out.find(R"("widthPt":595.28)"), std::string::npos) << out;
  EXPECT_NE(out.find(R"("rightPt":72.0})"), std::string::npos) << out;
  vj::Reader r(out);
  auto back = read_document_json(r);
  ASSERT_TRUE(back.ok()) << back.message();
  EXPECT_EQ(std::get<0>(back->payload).page_setup, PageSetup{});
}

TEST(EnvelopeText, AcceptedFormsGiveTheWrittenForm) {
  const std::string calc = envelope("calc", kCalc);
  const std::string slides = envelope("slides", kSlides);
  const std::string noise = R"({"deep":[1,{"kind":"pdf","payload":null}],"s":"x"})";
  const std::pair<std::string, std::string> cases[] = {
      {R"({"payload":)" + kCalc + R"(,"kind":"calc"})", calc},
      {"{\n  \"kind\" : \"calc\" ,\n  \"payload\" : " + kCalc + "\n}", calc},
      {R"({"a":)" + noise + R"(,"kind":"calc","b":)" + noise + R"(,"payload":)" + kCalc +
           R"(,"c":)" + noise + "}",
       calc},
      {R"({"x":1,"payload":)" + kCalc + R"(,"y":2,"kind":"calc","z":3})", calc},
      {R"({"kind":{"calc":null},"payload":)" + kCalc + "}", calc},
      {R"({"payload":)" + kCalc + R"(,"kind":{ "calc" : null }})", calc},
      {R"(["slides",)" + kSlides + "]", slides},
      {R"( [ "slides" , )" + kSlides + " ] ", slides},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(round(text), want) << text;
}

TEST(EnvelopeText, RefusedFormsNameTheFault) {
  const std::string calc = kCalc;
  const std::string kinds = "expected one of `writer`, `calc`, `slides`, `pdf`";
  const std::pair<std::string, std::string> cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{}", "missing field `kind` at line 1 column 2"},
      {R"({"other":1})", "missing field `kind`"},
      {R"({"payload":)" + calc + "}", "missing field `kind`"},
      {R"({"kind":"calc"})", "missing field `payload` at line 1 column 15"},
      {R"({"kind":"calc","x":[]})", "missing field `payload`"},
      {R"({"kind":"calc","kind":"calc","payload":)" + calc + "}", "duplicate field `kind`"},
      {R"({"kind":"calc","payload":)" + calc + R"(,"kind":"calc"})", "duplicate field `kind`"},
      {R"({"kind":"calc","payload":)" + calc + R"(,"payload":)" + calc + "}",
       "duplicate field `payload`"},
      {R"({"payload":)" + calc + R"(,"payload":)" + calc + R"(,"kind":"calc"})",
       "duplicate field `payload`"},
      {R"({"payload":)" + calc + R"(,"kind":"calc","kind":"calc"})", "duplicate field `kind`"},
      {R"({"kind":"Calc","payload":)" + calc + "}", "unknown variant `Calc`, " + kinds},
      {R"({"kind":5,"payload":)" + calc + "}", "expected value"},
      {R"({"kind":{"calc":null,"pdf":null},"payload":)" + calc + "}", "expected value"},
      {R"({"kind":{"calc":1},"payload":)" + calc + "}", "invalid type: integer `1`, expected unit"},
      // The held payload is only checked for syntax before the kind is known.
      {R"({"payload":[1,],"kind":"nope"})", "trailing comma at line 1 column 15"},
      {R"({"payload":{"activeSheet":0},"kind":"calc"})", "missing field `sheets`"},
      {R"({"kind":"calc","payload":{"activeSheet":0}})", "missing field `sheets`"},
      {R"({"kind":"calc","payload":null})", "invalid type: null, expected struct Workbook"},
      // Too many payload elements: the text says so at once, held content by count.
      {R"({"kind":"calc","payload":[)" + kEmptyMeta + R"(,0,"en",[],{},[],null,null,[],null,null,1]})", "trailing characters"},
      {R"({"payload":[)" + kEmptyMeta + R"(,0,"en",[],{},[],null,null,[],null,null,1],"kind":"calc"})",
       "invalid length 12, expected 11 elements in sequence"},
      {"5", "invalid type: integer `5`, expected adjacently tagged enum OfficeDocument"},
      {R"("calc")", "invalid type: string \"calc\", expected adjacently tagged enum OfficeDocument"},
      {"[]", "invalid length 0, expected adjacently tagged enum OfficeDocument"},
      {R"(["slides"])", "invalid length 1, expected adjacently tagged enum OfficeDocument"},
      {R"([{"slides":null},)" + kSlides + "]", "invalid type: map, expected variant identifier"},
      {R"(["Slides",)" + kSlides + "]", "unknown variant `Slides`, " + kinds},
      {R"(["slides",)" + kSlides + ",1]", "trailing characters"},
      {R"(["slides",)" + kSlides + ",]", "trailing comma"},
  };
  for (const auto& [text, want] : cases) {
    const std::string got = round(text);
    if (want.find(" at line ") != std::string::npos) {
      EXPECT_EQ(got, "error: " + want) << text;
    } else {
      EXPECT_EQ(unlocated(got), "error: " + want) << text;
      EXPECT_NE(got.find(" at line 1 column "), std::string::npos) << got;
    }
  }
}

TEST(EnvelopeText, NestingDeeperThanTheLimitIsRefused) {
  std::string deep = std::string(200, '[') + std::string(200, ']');
  EXPECT_EQ(unlocated(round(R"({"payload":)" + deep + R"(,"kind":"calc"})")),
            "error: recursion limit exceeded");
}

TEST(EnvelopeText, KindAndFormatNames) {
  const std::pair<std::string, std::string> kinds[] = {
      {R"("pdf")", "pdf"},
      {R"({"writer":null})", "writer"},
      {R"("PDF")", "error: unknown variant `PDF`, expected one of `writer`, `calc`, `slides`, `pdf`"},
  };
  for (const auto& [text, want] : kinds) {
    vj::Reader r(text);
    auto kind = read_document_kind_json(r);
    EXPECT_EQ(unlocated(kind.ok() ? std::string(document_kind_name(*kind)) : "error: " + kind.message()),
              want);
  }
  const std::string formats =
      "expected one of `docx`, `odt`, `xlsx`, `ods`, `pptx`, `odp`, `pdf`, `markdown`, `csv`, "
      "`tsv`, `html`, `plainText`";
  const std::pair<std::string, std::string> cases[] = {
      {R"("plainText")", "plainText"},
      {R"({"csv":null})", "csv"},
      {R"("plaintext")", "error: unknown variant `plaintext`, " + formats},
      {R"("Docx")", "error: unknown variant `Docx`, " + formats},
      {"null", "error: expected value"},
  };
  for (const auto& [text, want] : cases) {
    vj::Reader r(text);
    auto format = read_file_format_json(r);
    EXPECT_EQ(unlocated(format.ok() ? std::string(file_format_name(*format)) : "error: " + format.message()),
              want);
  }
  for (int i = 0; i < FileFormat::kCount; ++i) {
    FileFormat f(static_cast<FileFormat::Value>(i));
    auto back = file_format_from_name(file_format_name(f));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, f);
  }
  EXPECT_EQ(file_format_variant_name(FileFormat::plainText), "PlainText");
  EXPECT_EQ(document_kind_variant_name(DocumentKind::slides), "Slides");
}

}  // namespace
}  // namespace velmora_model::common
