// Populated documents of every kind survive the envelope on both sides, and the
// file text and the reply entry are the same bytes.
#include "velmora/model/common/document_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/model/common/document_value.h"

namespace velmora_model::common {
namespace {

namespace vj = velmora_json;

std::vector<OfficeDocument> documents() {
  DocumentMetadata meta{"Çeyrek raporu", "Ayşe \"Yılmaz\"", "Satış", "q1, satış",
                        "2024-05-01T10:00:00.000Z", std::nullopt, "tr"};
  std::vector<PassthroughPart> parts = {{"customXml/item1.xml", "PHg+"}, {"docProps/custom.xml", ""}};

  writer::WriterDocument text = writer::WriterDocument::blank("Rapor");
  text.metadata = meta;
  text.page_setup.size = PageSizeKind::custom;
  text.page_setup.watermark = "GİZLİ\n";
  text.page_setup.columns = 0;
  text.passthrough = parts;

  calc::Workbook book;
  book.metadata = meta;
  book.active_sheet = 1;
  book.formula_locale = calc::FormulaLocale::Tr;
  calc::Sheet sheet;
  sheet.id = "s1";
  sheet.name = "Sayfa1";
  sheet.cells.push_back({0, 0, "1,5", std::nullopt, calc::CellValue::from_number(1.5), {}});
  sheet.cells.push_back({1, 0, "=A1*2", "A1*2", calc::CellValue::from_number(3), {}});
  sheet.cells.push_back({2, 3, "metin", std::nullopt, calc::CellValue::from_text("metin"), {}});
  book.sheets.push_back(sheet);
  book.defined_names = {{"Oran", "Sayfa1!$A$1"}, {"A", "1"}};
  book.passthrough = parts;

  slides::Presentation deck;
  deck.metadata = meta;
  deck.aspect = slides::SlideAspect::custom;
  deck.width_pt = 800.5;
  deck.footer_text = "Velmora";
  slides::Slide slide;
  slide.id = "sl1";
  slide.title = "Başlık";
  slides::SlideElement box;
  box.id = "e1";
  box.text = "Merhaba";
  box.x_pt = 10.25;
  slide.elements.push_back(box);
  deck.slides.push_back(slide);
  deck.passthrough = parts;

  pdf::PdfDocumentState state;
  state.metadata = meta;
  state.pdf_base64 = "JVBERi0xLjQK";
  state.page_count = 2;
  pdf::PdfAnnotation ink;
  ink.id = "a1";
  ink.page_index = 1;
  ink.kind = pdf::PdfAnnotationKind::ink;
  ink.x_norm = 0.125;
  ink.points = std::vector<pdf::PdfPoint>{{0.1, 0.2}, {0.3, 0.4}};
  state.annotations.push_back(ink);
  pdf::PdfSignatureInfo seal;
  seal.id = "s";
  seal.signer_name = "Ayşe";
  seal.verified = true;
  state.signatures.push_back(seal);

  return {OfficeDocument{text}, OfficeDocument{book}, OfficeDocument{deck}, OfficeDocument{state}};
}

TEST(EnvelopeRoundTrip, PopulatedDocumentsOfEveryKind) {
  for (const OfficeDocument& doc : documents()) {
    SCOPED_TRACE(std::string(document_kind_name(doc.kind())));
    std::string text;
    write_document_json(doc, text);
    EXPECT_EQ(text.rfind(R"({"kind":")" + std::string(document_kind_name(doc.kind())) + R"(","payload":{)", 0), 0u);

    vj::Reader r(text);
    auto from_text = read_document_json(r);
    ASSERT_TRUE(from_text.ok()) << from_text.message();
    ASSERT_TRUE(r.finish().ok());
    EXPECT_EQ(*from_text, doc);

    auto value = vj::parse_value(text);
    ASSERT_TRUE(value.ok());
    auto from_value = read_document_value(*value);
    ASSERT_TRUE(from_value.ok()) << from_value.message();
    EXPECT_EQ(*from_value, doc);

    // The payload met first takes the held path and gives the same document.
    const std::size_t payload_at = text.find(R"(,"payload":)");
    const std::string payload = text.substr(payload_at + 11, text.size() - payload_at - 12);
    const std::string swapped = R"({"payload":)" + payload + "," + text.substr(1, payload_at - 1) + "}";
    vj::Reader held(swapped);
    auto from_held = read_document_json(held);
    ASSERT_TRUE(from_held.ok()) << from_held.message();
    EXPECT_EQ(*from_held, doc);

    std::string reply;
    vj::Writer w(reply);
    w.begin_object();
    write_document_entry(w, doc);
    w.end_object();
    EXPECT_EQ(reply, R"({"document":)" + text + "}");
  }
}

// Every cut of a valid envelope is refused with a message, on the direct and
// the held path alike; none is taken for a shorter document.
TEST(EnvelopeRoundTrip, TruncatedTextIsAlwaysRefused) {
  for (const OfficeDocument& doc : documents()) {
    std::string text;
    write_document_json(doc, text);
    const std::size_t payload_at = text.find(R"(,"payload":)");
    const std::string held = R"({"payload":)" + text.substr(payload_at + 11, text.size() - payload_at - 12) +
                             "," + text.substr(1, payload_at - 1) + "}";
    for (const std::string& full : {text, held}) {
      for (std::size_t n = 0; n < full.size(); ++n) {
        vj::Reader r(std::string_view(full).substr(0, n));
        auto got = read_document_json(r);
        ASSERT_FALSE(got.ok()) << full.substr(0, n);
        EXPECT_NE(got.message().find(" at line 1 column "), std::string::npos) << got.message();
      }
    }
  }
}

}  // namespace
}  // namespace velmora_model::common
