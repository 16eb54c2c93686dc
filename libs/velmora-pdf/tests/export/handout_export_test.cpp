#include <gtest/gtest.h>

#include "export/slides_fixture.h"
#include "pdf_inspect.h"
#include "velmora/pdf/export/exports.h"

namespace velmora_pdf::exports {
namespace {

using namespace velmora_pdf::testing;

PdfFile handout(const sl::Presentation& p) { return PdfFile(export_slides_handout_to_pdf(p)); }

TEST(ExportSlidesHandoutToPdf, TwoVisibleSlidesPerPage) {
  PdfFile pdf = handout(deck({slide("A"), slide("Hidden", {}, true), slide(""), slide("C")}));
  ASSERT_EQ(pdf.pages().size(), 2u);
  const std::string p1 = pdf.page_content(0);
  const std::string p2 = pdf.page_content(1);
  EXPECT_NE(p1.find("BT /F2 13.0 Tf 1 0 0 1 36.00 793.89 Tm (Deck) Tj ET"), std::string::npos);
  EXPECT_NE(p1.find("(Page 1)"), std::string::npos);
  EXPECT_NE(p1.find("BT /F2 10.5 Tf 1 0 0 1 36.00 753.89 Tm (1. A) Tj ET"), std::string::npos);
  EXPECT_NE(p1.find("(Slide 2)"), std::string::npos);
  EXPECT_NE(p2.find("(Page 2)"), std::string::npos);
  EXPECT_NE(p2.find("(3. C)"), std::string::npos);
  EXPECT_EQ(p2.find("Hidden"), std::string::npos);
  EXPECT_NE(pdf.object(9).find("/Title (Deck \\(Handout\\))"), std::string::npos);
  // Outline: three entries, the third on page 2.
  EXPECT_NE(pdf.object(14).find("/Count 3"), std::string::npos);
  EXPECT_NE(pdf.object(17).find("/Dest [12 0 R /Fit]"), std::string::npos);
}

TEST(ExportSlidesHandoutToPdf, ThumbnailHeightFollowsTheAspect) {
  const std::tuple<double, double, const char*> cases[] = {
      {960, 540, "36.00 592.89 272.00 153.00 re f"},
      {1024, 768, "36.00 541.89 272.00 204.00 re f"},
      {540, 960, "36.00 535.89 272.00 210.00 re f"},
      {960, 0, "36.00 592.89 272.00 153.00 re f"},  // an unusable size takes 960 x 540
  };
  for (const auto& [w, h, box] : cases) {
    sl::Presentation p = deck({slide("s")});
    p.width_pt = w;
    p.height_pt = h;
    EXPECT_NE(handout(p).page_content(0).find(box), std::string::npos) << w << "x" << h;
  }
}

TEST(ExportSlidesHandoutToPdf, TextSizesScaleAndClamp) {
  sl::Slide s = slide("t", {text_box("Mid", 40), text_box("Big", 60), text_box("Tiny", 12)});
  const std::string c = handout(deck({s})).page_content(0);
  EXPECT_NE(c.find("/F1 11.3 Tf"), std::string::npos);  // 40 * 153 / 540
  EXPECT_NE(c.find("/F1 16.0 Tf"), std::string::npos);
  EXPECT_NE(c.find("/F1 5.5 Tf"), std::string::npos);
}

TEST(ExportSlidesHandoutToPdf, ThumbnailsShowBackgroundsAndPictures) {
  sl::Slide g = slide("g");
  g.background = "linear-gradient(#000000, #ffffff)";
  const std::string png = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAgAAAAGCAIAAABxZ0isAAAAEUlEQVR4nGM4ISeHFTEMpAQAaYgwwWSFouIAAAAASUVORK5CYII=";
  auto pic = element(sl::SlideElementKind::image, 0, 0, 480, 270);
  pic.image_data_url = png;
  sl::Slide p1 = slide("p", {pic});
  sl::Slide p2 = slide("q", {pic});
  p2.background = "url(" + png + ")";
  const PdfFile pdf = handout(deck({g, p1, p2}));
  // The gradient's bands inside the thumbnail, from black at its top.
  EXPECT_NE(pdf.page_content(0).find("0.010 0.010 0.010 rg\n36.00 "), std::string::npos);
  // Each slide's picture is drawn, the one picture stored once; the background is a second.
  EXPECT_EQ(count_of(pdf.page_content(0), " Do"), 1u);
  EXPECT_EQ(count_of(pdf.page_content(1), " Do"), 2u);
  std::string all;
  for (std::size_t k = 0; k < 40; ++k) all += pdf.object(k);
  EXPECT_EQ(count_of(all, "/Subtype /Image"), 2u);
}

TEST(ExportSlidesHandoutToPdf, ThumbnailsShowTables) {
  auto table = element(sl::SlideElementKind::table, 96, 54, 480, 216);
  table.table = std::vector<std::vector<std::string>>{{"Region", "Sales\nnet"}, {"North"}};
  const std::string c = handout(deck({slide("t", {table})})).page_content(0);
  // Two rows of two columns, each cell's first line; the header bold.
  EXPECT_EQ(count_of(c, " re S"), 4u + 1u);  // the cells and the thumbnail's frame
  EXPECT_NE(c.find("/F2 3.1 Tf"), std::string::npos);
  for (const char* cell : {"(Region)", "(Sales)", "(North)"}) EXPECT_NE(c.find(cell), std::string::npos) << cell;
  EXPECT_EQ(c.find("(net)"), std::string::npos);
}

TEST(ExportSlidesHandoutToPdf, UntitledDeckIsNoBareHandout) {
  sl::Presentation p = deck({slide("s")});
  p.metadata.title = " ";
  const PdfFile pdf = handout(p);
  EXPECT_NE(pdf.object(9).find("/Title (Presentation Handout)"), std::string::npos);
}

TEST(ExportSlidesHandoutToPdf, LongHeadingsFitThePage) {
  sl::Presentation p = deck({slide(std::string(120, 'W'))});
  p.metadata.title = std::string(120, 'W');
  const std::string c = handout(p).page_content(0);
  for (std::size_t at = c.find("(W"); at != std::string::npos; at = c.find("(W", at + 1)) {
    const std::string text = c.substr(at + 1, c.find(") Tj", at) - at - 1);
    EXPECT_TRUE(text.ends_with("...")) << text;
    EXPECT_LT(text.size(), 60u);
  }
}

TEST(ExportSlidesHandoutToPdf, NotesAndWritingLines) {
  sl::Slide s = slide("n");
  for (int i = 0; i < 20; ++i) s.notes += "note" + std::to_string(i) + "\n";
  std::string c = handout(deck({s})).page_content(0);
  EXPECT_NE(c.find("(note7)"), std::string::npos);
  EXPECT_EQ(c.find("(note8)"), std::string::npos);
  // Writing starts at 96 + 26 + 8 * 14 + 8 = 242 and runs while at most 96 + 153 + 70.
  EXPECT_NE(c.find("0.50 w 326.00 599.89 m 559.28 599.89 l S"), std::string::npos) << c;
  EXPECT_EQ(count_of(c, "0.50 w 326.00"), 4u);
  s.notes = "  \n ";
  c = handout(deck({s})).page_content(0);
  EXPECT_NE(c.find("0.50 w 326.00 719.89 m"), std::string::npos);  // starts at t + 26
}

TEST(ExportSlidesHandoutToPdf, NoVisibleSlidesGiveOneEmptyPage) {
  PdfFile pdf = handout(deck({slide("h", {}, true)}));
  ASSERT_EQ(pdf.pages().size(), 1u);
  EXPECT_EQ(pdf.page_content(0), "");
}

}  // namespace
}  // namespace velmora_pdf::exports
