/*
 * Builds small documents and reads the bytes back through PdfFile, comparing whole objects or
 * telling parts of them. Most expectations rest on the numbering: objects 1 to 9 are fixed, images
 * start at 10, and then come a page and its contents in pairs, the outline, the links and the
 * fonts added on demand. A change to that order in the builder shifts the numbers in nearly every
 * test here.
 */
#include "velmora/pdf/canvas/builder.h"

#include <gtest/gtest.h>

#include "pdf_inspect.h"

namespace velmora_pdf::canvas {
namespace {

using testing::PdfFile;

// The data is no real compressed stream, so it serves only tests that look at dictionaries and
// numbers.
PdfImage tiny_image() { return PdfImage{1, 1, "DeviceRGB", "FlateDecode", "xyz"}; }

TEST(PdfBuilder, EmptyBuilderWritesOneBlankA4Page) {
  const std::string bytes = PdfBuilder("", "").build();
  // The four bytes above 127 in the second line mark the file as binary for programs that would
  // otherwise treat it as text.
  EXPECT_EQ(bytes.substr(0, 15), std::string("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", 15));
  PdfFile pdf(bytes);
  ASSERT_TRUE(pdf.valid());
  // The size counts object 0, so the last object is 11, the contents of the one blank page.
  EXPECT_EQ(pdf.size(), 12u);
  EXPECT_EQ(pdf.object(1), "<< /Type /Catalog /Pages 2 0 R >>");
  EXPECT_EQ(pdf.object(2), "<< /Type /Pages /Kids [ 10 0 R ] /Count 1 >>");
  EXPECT_EQ(pdf.object(10),
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /Font << /F1 4 0 R "
            "/F2 5 0 R /F3 6 0 R /F4 7 0 R /F5 8 0 R >> >> /Contents 11 0 R >>");
  EXPECT_EQ(pdf.stream(11), "");
  EXPECT_EQ(pdf.object(5), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding 3 0 R >>");
  // The search includes "0 12" because "xref" alone also occurs within "startxref".
  EXPECT_TRUE(bytes.ends_with("trailer\n<< /Size 12 /Root 1 0 R /Info 9 0 R >>\nstartxref\n" +
                              std::to_string(bytes.find("xref\n0 12\n")) + "\n%%EOF\n"));
}

// `first_link` is worked out by hand, apart from the formula in the test: 2 images, 3 pages and 2
// bookmarks put the outline at 10 + 2 + 6 = 18, its marks at 19 and 20, and the first link at 21.
struct Counts {
  int images, pages, bookmarks;
  std::size_t first_link;
};

TEST(PdfBuilder, ObjectNumbersFollowFromTheThreeCounts) {
  const Counts cases[] = {{2, 3, 2, 21}, {0, 1, 0, 12}, {1, 2, 1, 17}, {0, 3, 0, 16}, {3, 1, 4, 20}};
  for (const auto& c : cases) {
    PdfBuilder builder("T", "A");
    std::vector<std::string> names;
    for (int i = 0; i < c.images; ++i) names.push_back(builder.register_image(tiny_image()));
    for (int p = 0; p < c.pages; ++p) {
      PdfPage page(100, 200);
      for (const auto& name : names) page.draw_image(name, 0, 0, 1, 1);
      // A name the builder was never given must not reach the page's resources, where it would
      // have no object to point at.
      page.draw_image("Unregistered", 0, 0, 1, 1);
      page.add_link("https://example.com/" + std::to_string(p), 0, 0, 10, 10);
      builder.push_page(std::move(page));
    }
    // Index 7 lies past the end in every case, the largest having three pages.
    for (int b = 0; b < c.bookmarks; ++b) builder.push_bookmark({"B" + std::to_string(b), 7});
    PdfFile pdf(std::move(builder).build());
    const std::string label = std::to_string(c.images) + "/" + std::to_string(c.pages) + "/" + std::to_string(c.bookmarks);
    ASSERT_TRUE(pdf.valid()) << label;
    // O is the first number after the pages: the outline's root when there are bookmarks,
    // otherwise the first link.
    const std::size_t I = c.images, P = c.pages, B = c.bookmarks, O = 10 + I + 2 * P;
    // One link per page ends the file, so the size is one past the last of them.
    EXPECT_EQ(pdf.size(), c.first_link + P) << label;
    for (std::size_t k = 0; k < I; ++k) EXPECT_TRUE(pdf.object(10 + k).starts_with("<< /Type /XObject")) << label;
    for (std::size_t i = 0; i < P; ++i) {
      const std::string& page = pdf.object(10 + I + 2 * i);
      EXPECT_NE(page.find("/Contents " + std::to_string(11 + I + 2 * i) + " 0 R"), std::string::npos) << label;
      EXPECT_NE(page.find("/Annots [ " + std::to_string(c.first_link + i) + " 0 R ]"), std::string::npos) << label;
      EXPECT_EQ(page.find("Unregistered"), std::string::npos);
      if (I > 0) EXPECT_NE(page.find("/XObject << /Im1 10 0 R "), std::string::npos) << label;
    }
    if (B == 0) {
      EXPECT_EQ(pdf.object(1), "<< /Type /Catalog /Pages 2 0 R >>");
      EXPECT_TRUE(pdf.object(O).starts_with("<< /Type /Annot /Subtype /Link")) << label;
      continue;
    }
    EXPECT_EQ(pdf.object(1), "<< /Type /Catalog /Pages 2 0 R /Outlines " + std::to_string(O) +
                                 " 0 R /PageMode /UseOutlines >>");
    EXPECT_EQ(pdf.object(O), "<< /Type /Outlines /First " + std::to_string(O + 1) + " 0 R /Last " +
                                 std::to_string(O + B) + " 0 R /Count " + std::to_string(B) + " >>");
    for (std::size_t j = 0; j < B; ++j) {
      const std::string& mark = pdf.object(O + 1 + j);
      // The marks form a chain in which the first has no /Prev and the last no /Next. With O = 18
      // and two marks, 19 names only 20 as next and 20 names only 19 as previous.
      EXPECT_EQ(mark.find("/Prev ") != std::string::npos, j > 0) << label;
      EXPECT_EQ(mark.find("/Next ") != std::string::npos, j + 1 < B) << label;
      if (j > 0) EXPECT_NE(mark.find("/Prev " + std::to_string(O + j) + " 0 R"), std::string::npos);
      if (j + 1 < B) EXPECT_NE(mark.find("/Next " + std::to_string(O + 2 + j) + " 0 R"), std::string::npos);
      // Page index 7 points at the last page.
      EXPECT_NE(mark.find("/Dest [" + std::to_string(10 + I + 2 * (P - 1)) + " 0 R /Fit]"), std::string::npos);
    }
    EXPECT_TRUE(pdf.object(c.first_link).starts_with("<< /Type /Annot /Subtype /Link")) << label;
  }
}

TEST(PdfBuilder, XrefEntriesAreTwentyBytes) {
  PdfBuilder builder("T", "A");
  builder.push_page(PdfPage(10, 10));
  const std::string bytes = std::move(builder).build();
  // Skips the 10 bytes of "xref" and "0 12" with their line feeds, to the first entry.
  const std::size_t xref = bytes.find("xref\n0 12\n") + 10;
  const std::size_t trailer = bytes.find("trailer\n");
  // Readers find an entry by multiplying its number by 20, so a single shorter line would misplace
  // all that follow.
  EXPECT_EQ(trailer - xref, 12u * 20);
  EXPECT_EQ(bytes.substr(xref, 20), "0000000000 65535 f \n");
}

TEST(PdfBuilder, InformationAndOutlineStrings) {
  PdfBuilder builder("Report (Q1)", "\xC4\xB0stanbul \xC5\x9E" "ubat");
  builder.push_bookmark({"\xC4\xB0stanbul \xC5\x9E" "ubat", 0});
  PdfFile pdf(std::move(builder).build());
  // ASCII stays a literal; other text is UTF-16 so readers show the letters themselves.
  EXPECT_EQ(pdf.object(9), "<< /Title (Report \\(Q1\\)) /Author <FEFF0130007300740061006E00620075006C0020015E0075006200610074> "
                           "/Producer (Velmora 1.1.48) >>");
  // No page was pushed, so the blank one takes 10 and 11, the outline's root 12 and the bookmark
  // 13.
  EXPECT_NE(pdf.object(13).find("/Title <FEFF0130"), std::string::npos);
}

TEST(PdfBuilder, LinkUrisAreEscaped) {
  PdfBuilder builder("", "");
  PdfPage page(100, 100);
  // Two escapes meet here: the letter beyond ASCII becomes percent codes, while the parentheses
  // and the backslash get a backslash, as they would otherwise end or alter the PDF string.
  page.add_link("https://tr.wikipedia.org/wiki/T\xC3\xBCrkiye_(\\)", 0, 0, 5, 5);
  builder.push_page(std::move(page));
  PdfFile pdf(std::move(builder).build());
  // The link is placed from the top of the page, so a box 5 high at y = 0 on a page of 100 spans
  // 95 to 100.
  EXPECT_EQ(pdf.object(12), "<< /Type /Annot /Subtype /Link /Rect [0.00 95.00 5.00 100.00] /Border [0 0 0] "
                            "/A << /S /URI /URI (https://tr.wikipedia.org/wiki/T%C3%BCrkiye_\\(\\\\\\)) >> >>");
}

TEST(PdfBuilder, ContentStreamsAreCompressedPerPage) {
  PdfBuilder builder("", "");
  PdfPage page(100, 100);
  page.draw_text("F1", "hello", 10, 1, 2);
  // Copied before the page is moved into the builder, since it can't be relied on afterwards.
  const std::string content = page.content();
  builder.push_page(std::move(page));
  PdfFile pdf(std::move(builder).build());
  EXPECT_NE(pdf.object(11).find("/Filter /FlateDecode"), std::string::npos);
  EXPECT_EQ(pdf.stream(11), content);
}

// A system font is embedded once for the whole file, after every other object, with a
// ToUnicode map that gives each code back as its character: one beyond U+FFFF too.
TEST(PdfBuilder, SystemFontsComeLastWithTheirCharacters) {
  PdfBuilder builder("", "");
  // The second character stands on both pages and the first one twice on page one, so repeats
  // within a page and between pages are both covered.
  for (const char* text : {"\u03a9 \u03a9\u0394", "\u0394 \U0010FFFD"}) {
    PdfPage page(100, 100);
    page.draw_text("F1", text, 10, 1, 2);
    builder.push_page(std::move(page));
  }
  PdfFile pdf(std::move(builder).build());
  ASSERT_TRUE(pdf.valid());
  // Pages 10 and 12, their contents 11 and 13: the font's six objects are 14 to 19.
  for (std::size_t page : {10u, 12u}) EXPECT_NE(pdf.object(page).find("/F5 8 0 R /E1 14 0 R >>"), std::string::npos) << pdf.object(page);
  EXPECT_NE(pdf.object(14).find("/Subtype /Type0"), std::string::npos) << pdf.object(14);
  EXPECT_NE(pdf.object(14).find("/Encoding /Identity-H /DescendantFonts [15 0 R] /ToUnicode 18 0 R"), std::string::npos);
  EXPECT_NE(pdf.object(15).find("/Subtype /CIDFontType2"), std::string::npos);
  EXPECT_NE(pdf.object(15).find("/CIDToGIDMap 19 0 R"), std::string::npos);
  EXPECT_NE(pdf.object(16).find("/FontFile2 17 0 R"), std::string::npos);
  // The space goes back to /F1, so only characters that need the system font use it. The character
  // beyond U+FFFF does not fit a two-byte code and gets D800, a surrogate value that no character
  // has as its own.
  EXPECT_NE(pdf.page_content(1).find("<0394> Tj /F1 10.0 Tf ( ) Tj /E1 10.0 Tf <D800> Tj"), std::string::npos) << pdf.page_content(1);
  const std::string to_unicode = pdf.stream(18);
  // The map gives D800 back as the UTF-16 pair for U+10FFFD: DBFF and DFFD.
  for (const char* entry : {"<03A9> <03A9>", "<0394> <0394>", "<D800> <DBFFDFFD>"}) {
    EXPECT_NE(to_unicode.find(entry), std::string::npos) << entry << "\n" << to_unicode;
  }
  EXPECT_EQ(testing::count_of(to_unicode, "<03A9> <03A9>"), 1u);
}

// The serif faces are named only by the pages drawing with them, after the lira font and before
// the system fonts, so that no other object changes its number.
TEST(PdfBuilder, SerifFacesOnlyWhereDrawn) {
  PdfBuilder builder("", "");
  // Both pages draw the same text, so their resources may differ only by the serif faces.
  for (const char* font : {"F1", "F7"}) {
    PdfPage page(100, 100);
    page.draw_text(font, "a₺Ω", 10, 1, 2);
    builder.push_page(std::move(page));
  }
  PdfFile pdf(std::move(builder).build());
  ASSERT_TRUE(pdf.valid());
  // Pages 10 and 12; the lira font 14 to 16, the serif faces 17 to 20, the system font from 21
  // (the upright one of both faces).
  EXPECT_NE(pdf.object(10).find("/F6 14 0 R /E1 21 0 R >>"), std::string::npos) << pdf.object(10);
  // Drawing with /F7 alone brings in all four faces, while the lira and system fonts keep the
  // numbers the first page uses.
  EXPECT_NE(pdf.object(12).find("/F6 14 0 R /F7 17 0 R /F8 18 0 R /F9 19 0 R /F10 20 0 R /E1 21 0 R >>"), std::string::npos)
      << pdf.object(12);
  // In the order of /F7 to /F10, which are objects 17 to 20.
  const char* faces[] = {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"};
  for (std::size_t t = 0; t < 4; ++t) {
    EXPECT_NE(pdf.object(17 + t).find(std::string("/Type /Font /Subtype /Type1 /BaseFont /") + faces[t] + " /Encoding 3 0 R"),
              std::string::npos)
        << pdf.object(17 + t);
  }
  EXPECT_NE(pdf.object(21).find("/Subtype /Type0"), std::string::npos) << pdf.object(21);
  EXPECT_NE(pdf.page_content(1).find("BT /F7 10.0 Tf"), std::string::npos) << pdf.page_content(1);
}

}  // namespace
}  // namespace velmora_pdf::canvas
