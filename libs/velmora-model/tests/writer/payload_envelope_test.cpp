// The three payloads inside the envelope: file side (both member orders) and command side read
// the same document, and the reply entry carries the bytes of the file form.
#include <gtest/gtest.h>

#include <string>

#include "velmora/model/common/document_json.h"
#include "velmora/model/common/document_value.h"
#include "velmora/model/pdf/pdf_json.h"
#include "velmora/model/slides/presentation_json.h"
#include "velmora/model/writer/writer_json.h"

namespace velmora_model {
namespace {

using common::OfficeDocument;

struct Sample {
  const char* kind;
  OfficeDocument document;
  std::string payload;  // the payload writer's own text
};

std::vector<Sample> samples() {
  std::vector<Sample> out;
  writer::WriterDocument text = writer::WriterDocument::blank("Rapor");
  text.comments.push_back({"cmt-1", "Ada", "2024", "q", "t", false});
  std::string text_json;
  writer::write_writer_document_json(text, text_json);
  out.push_back({"writer", OfficeDocument{text}, text_json});

  slides::Presentation deck;
  deck.slides.push_back(slides::Slide{"slide-1", "Başlık", "title", std::nullopt, {}, "", {}, false});
  deck.slides[0].elements.push_back(slides::SlideElement{});
  std::string deck_json;
  slides::write_presentation_json(deck, deck_json);
  out.push_back({"slides", OfficeDocument{deck}, deck_json});

  pdf::PdfDocumentState state;
  state.pdf_base64 = "JVBERi0=";
  state.page_count = 1;
  pdf::PdfAnnotation note;
  note.id = "n-1";
  note.kind = pdf::PdfAnnotationKind::stickyNote;
  note.points = std::vector<pdf::PdfPoint>{{0.25, 0.5}};
  state.annotations.push_back(note);
  std::string state_json;
  pdf::write_pdf_document_state_json(state, state_json);
  out.push_back({"pdf", OfficeDocument{state}, state_json});
  return out;
}

TEST(PayloadEnvelopeTest, BothSidesAndBothMemberOrdersAgree) {
  for (const Sample& s : samples()) {
    SCOPED_TRACE(s.kind);
    const std::string envelope =
        std::string(R"({"kind":")") + s.kind + R"(","payload":)" + s.payload + "}";
    std::string written;
    common::write_document_json(s.document, written);
    EXPECT_EQ(written, envelope);

    velmora_json::Reader direct(envelope);
    auto from_text = common::read_document_json(direct);
    ASSERT_TRUE(from_text.ok()) << from_text.message();
    EXPECT_EQ(*from_text, s.document);

    const std::string payload_first =
        R"({"payload":)" + s.payload + R"(,"kind":")" + s.kind + R"("})";
    velmora_json::Reader buffered(payload_first);
    auto from_buffer = common::read_document_json(buffered);
    ASSERT_TRUE(from_buffer.ok()) << from_buffer.message();
    EXPECT_EQ(*from_buffer, s.document);

    auto tree = velmora_json::parse_value(payload_first);
    ASSERT_TRUE(tree.ok());
    auto from_value = common::read_document_value(*tree);
    ASSERT_TRUE(from_value.ok()) << from_value.message();
    EXPECT_EQ(*from_value, s.document);

    std::string reply;
    velmora_json::Writer w(reply);
    w.begin_object();
    common::write_document_entry(w, *from_value);
    w.end_object();
    EXPECT_EQ(reply, R"({"document":)" + envelope + "}");
  }
}

}  // namespace
}  // namespace velmora_model
