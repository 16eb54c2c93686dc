/*
 * Checks how a list of annotations is stored in a PDF and read back. The list travels as JSON on
 * one marker line appended to the file, and a later readable line supersedes an earlier one. Most
 * cases build a file with embed_pdf_annotations, sometimes add or damage bytes by hand, and
 * compare what extract_pdf_annotations returns. The rest pin down when nothing may be written and
 * which input is refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "pdf_fixture.h"
#include "velmora/pdf/sign/sign.h"

namespace velmora_pdf::sign {
namespace {

using velmora_model::pdf::PdfAnnotationKind;
using velmora_model::pdf::PdfPoint;

// Everything but id and text is fixed, so two notes made from the same arguments compare equal and
// whole lists can be checked with ==.
PdfAnnotation note(std::string id, std::string text = "note") {
  PdfAnnotation a;
  a.id = std::move(id);
  a.page_index = 1;
  a.kind = PdfAnnotationKind::stickyNote;
  a.x_norm = 0.25;
  a.y_norm = 0.5;
  a.width_norm = 0.1;
  a.height_norm = 0.05;
  a.color = "#ffcc00";
  a.text = std::move(text);
  a.author = "Ada";
  a.created_at = "2026-01-02T03:04:05+00:00";
  return a;
}

// A refusal fails the test without stopping it; the caller then goes on with an empty string.
std::string embed(std::string_view pdf, const std::vector<PdfAnnotation>& list) {
  auto out = embed_pdf_annotations(pdf, list);
  EXPECT_TRUE(out.ok()) << (out.ok() ? "" : out.error().message());
  return out.ok() ? out.value() : std::string();
}

TEST(EmbedAnnotations, EmptyListWritesOnlyToSupersede) {
  std::string pdf = testing::minimal_pdf();
  EXPECT_EQ(embed(pdf, {}), pdf);
  // A mention of the marker that is no readable line holds no list to supersede.
  std::string mentioned = pdf + "% see %VELMORA-ANNOT-V1: below\n";
  EXPECT_EQ(embed(mentioned, {}), mentioned);
  const std::string listed = embed("%PDF-1.7\n", {note("a")});
  EXPECT_EQ(embed(listed, {}), listed + "%VELMORA-ANNOT-V1:[]\n%%EOF\n");
}

// The text holds line breaks, U+2028, quotes, a backslash and a non-ASCII letter, and the stamp
// carries an image of over 100 KiB. None of this may split the line or change on the way back.
TEST(EmbedAnnotations, RoundTripsTheList) {
  PdfAnnotation ink = note("ink-1", "line one\nline two\r\u2028 \"quoted\" \\ ü");
  ink.kind = PdfAnnotationKind::ink;
  ink.points = std::vector<PdfPoint>{{0.1, 0.2}, {0.3, 0.4}};
  PdfAnnotation stamp = note("stamp-1");
  stamp.kind = PdfAnnotationKind::stamp;
  stamp.text.reset();
  stamp.image_data_url = "data:image/png;base64," + std::string(100 * 1024, 'A');
  std::vector<PdfAnnotation> list = {ink, stamp};
  // The input has no final newline, so the writer must add one before the marker. That newline,
  // the list's and the one after %%EOF make the three counted below.
  std::string out = embed("%PDF-1.7", list);
  EXPECT_EQ(extract_pdf_annotations(out), list);
  // One line for the whole list.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3);
  EXPECT_TRUE(out.starts_with("%PDF-1.7\n%VELMORA-ANNOT-V1:[{\"id\":\"ink-1\",\"pageIndex\":1,\"kind\":\"ink\","));
  EXPECT_TRUE(out.ends_with("}]\n%%EOF\n"));
}

// A save must not append to a file that already holds the list: a signature over the whole
// file would then cover only part of it.
TEST(EmbedAnnotations, ListTheFileHoldsWritesNothing) {
  const std::string saved = embed("%PDF-1.7\n", {note("a")});
  EXPECT_EQ(embed(saved, {note("a")}), saved);
  // An edited, an emptied and a longer list each differ from the saved one, so each must be
  // appended and then read back.
  for (const auto& changed : {std::vector<PdfAnnotation>{note("a", "edited")}, std::vector<PdfAnnotation>{},
                              std::vector<PdfAnnotation>{note("a"), note("b")}}) {
    const std::string out = embed(saved, changed);
    EXPECT_GT(out.size(), saved.size());
    EXPECT_EQ(extract_pdf_annotations(out), changed);
  }
}

TEST(EmbedAnnotations, RefusesRedactionBoxesAndNonPdfs) {
  PdfAnnotation box = note("r", "REDACT");
  box.kind = PdfAnnotationKind::highlight;
  // One redaction box refuses the whole list, the ordinary note included.
  auto refused = embed_pdf_annotations("%PDF-1.7\n", {note("a"), box});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(),
            "Invalid PDF document: Redaction boxes must be applied before the PDF is written");
  // Only that exact highlight is a redaction box.
  PdfAnnotation lower = box;
  lower.text = "redact";
  PdfAnnotation sticky = box;
  sticky.kind = PdfAnnotationKind::stickyNote;
  EXPECT_TRUE(embed_pdf_annotations("%PDF-1.7\n", {lower, sticky}).ok());
  // The header is checked even for an empty list, which would otherwise hand the bytes back
  // unchanged. The last sample lacks the hyphen.
  for (std::string_view bytes : {"%PDF", "", "%PDF 1.7"}) {
    auto out = embed_pdf_annotations(bytes, {});
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().message(), "Invalid PDF document: File does not begin with %PDF- header");
  }
}

TEST(ExtractAnnotations, LastReadableLineWins) {
  std::string file = embed(embed("%PDF-1.7\n", {note("a")}), {note("a"), note("b")});
  // Three lines that must be passed over: JSON cut short, text after the list, and a marker that
  // does not start its line.
  file += "%VELMORA-ANNOT-V1:[{\"id\":\"broken\"\n";
  file += "%VELMORA-ANNOT-V1:[] trailing\n";
  file += " %VELMORA-ANNOT-V1:[]\n";
  EXPECT_EQ(extract_pdf_annotations(file), (std::vector<PdfAnnotation>{note("a"), note("b")}));
  // Blanks inside and after the list and a CRLF ending are still readable, so this empty list
  // supersedes the two notes.
  file += "%VELMORA-ANNOT-V1: [ ]\t\r\n";
  EXPECT_TRUE(extract_pdf_annotations(file).empty());
}

TEST(ExtractAnnotations, ReadsInvalidUtf8AsReplacement) {
  std::string file = embed("%PDF-1.7\n", {note("a", "x")});
  // 0xFF is one bad byte and 0xE2 0x82 is one sequence cut short, so two replacement characters
  // are expected, not three.
  file.replace(file.find("\"x\""), 3, "\"x\xFF\xE2\x82\"");
  auto list = extract_pdf_annotations(file);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].text, "x\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(ExtractAnnotations, NonPdfBytesAndDeepNestingGiveNothing) {
  EXPECT_TRUE(extract_pdf_annotations("").empty());
  EXPECT_TRUE(extract_pdf_annotations("hello\n").empty());
  // The brackets never close, so there is no list here; a reader that recursed once per bracket
  // could run out of stack.
  std::string deep = "%VELMORA-ANNOT-V1:" + std::string(100000, '[') + "\n";
  EXPECT_TRUE(extract_pdf_annotations(deep).empty());
}

}  // namespace
}  // namespace velmora_pdf::sign
