// Page copying read back through libqpdf: order, rotation, untouched content streams, links,
// fields and the failure messages.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <map>
#include <memory>
#include <set>

#include "pages/page_fixtures.h"
#include "sign/qpdf_fixture.h"
#include "velmora/json/base64.h"
#include "png_fixture.h"
#include "velmora/pdf/pages/rebuild.h"

namespace velmora_pdf::pages {
namespace {

using namespace velmora_pdf::pages::testing;

// libqpdf reads from the buffer lazily, so the parsed file keeps its bytes.
struct Parsed {
  std::unique_ptr<std::string> bytes;
  std::unique_ptr<QPDF> pdf;
  QPDF* operator->() const { return pdf.get(); }
  QPDF& operator*() const { return *pdf; }
};

Parsed parse(std::string bytes) {
  Parsed p{std::make_unique<std::string>(std::move(bytes)), std::make_unique<QPDF>()};
  p.pdf->setSuppressWarnings(true);
  p.pdf->processMemoryFile("result", p.bytes->data(), p.bytes->size());
  return p;
}

QPDFObjectHandle page_at(QPDF& pdf, std::size_t i) { return pdf.getAllPages().at(i); }

std::string raw_content(QPDFObjectHandle page) {
  auto data = page.getKey("/Contents").getRawStreamData();
  return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

int rotation_of(QPDFObjectHandle page) {
  auto r = page.getKey("/Rotate");
  return r.isInteger() ? static_cast<int>(r.getIntValue()) : 0;
}

std::string rebuilt(const RebuildRequest& request) {
  auto result = rebuild_pdf_pages(request);
  EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message());
  return result.ok() ? result.value() : std::string();
}

TEST(RebuildPdfPages, CopiesPagesInOrderWithTheirOwnContentAndAddedRotation) {
  const std::string review = review_pdf();
  // The second file as a mail gateway leaves it: bytes before its header, which readers skip.
  const std::string plain = std::string(300, '#') + "\n" + plain_pdf(3);
  auto sources = parse(review);
  auto plains = parse(plain);
  struct Case {
    const char* name;
    std::vector<SourcePage> pages;
  };
  const std::vector<Case> cases = {
      {"reverse", {{0, 5, 0}, {0, 4, 0}, {0, 3, 0}, {0, 2, 0}, {0, 1, 0}}},
      {"rotate (page 3 already at 90)", {{0, 1, 90}, {0, 2, -90}, {0, 3, 90}, {0, 4, 180}, {0, 5, 360}}},
      {"duplicate and delete", {{0, 2, 0}, {0, 2, 90}, {0, 5, 0}}},
      {"merge", {{0, 1, 0}, {1, 3, 0}, {0, 4, 0}, {1, 1, 270}}},
      {"extract one", {{0, 4, 0}}},
  };
  for (const auto& c : cases) {
    RebuildRequest request{{review, plain}, {}, "Report", "Ada"};
    for (const auto& p : c.pages) request.pages.emplace_back(p);
    const std::string bytes = rebuilt(request);
    ASSERT_FALSE(bytes.empty()) << c.name;
    auto out = parse(bytes);
    std::vector<QPDFObjectHandle> pages = out->getAllPages();
    ASSERT_EQ(pages.size(), c.pages.size()) << c.name;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const auto& want = c.pages[i];
      QPDFObjectHandle from = page_at(want.source == 0 ? *sources : *plains, want.page - 1);
      EXPECT_EQ(raw_content(pages[i]), raw_content(from)) << c.name << " page " << i + 1;
      const int own = want.source == 0 && want.page == 3 ? 90 : 0;
      EXPECT_EQ(rotation_of(pages[i]), ((own + want.rotation) % 360 + 360) % 360) << c.name << " page " << i + 1;
      EXPECT_TRUE(pages[i].getKey("/MediaBox").isArray()) << c.name;
      EXPECT_TRUE(pages[i].getKey("/Resources").getKey("/Font").hasKey("/F1")) << c.name;
    }
    EXPECT_EQ(out->getTrailer().getKey("/Info").getKey("/Title").getUTF8Value(), "Report");
    EXPECT_EQ(out->getTrailer().getKey("/Info").getKey("/Author").getUTF8Value(), "Ada");
  }
}

TEST(RebuildPdfPages, LinksFollowTheirTargetPageOrGoWithIt) {
  const std::string review = review_pdf();
  // Page 1 links to page 3: kept after it, the link points at the copy; left out, the link goes.
  auto kept = parse(rebuilt({{review}, {SourcePage{0, 1, 0}, SourcePage{0, 2, 0}, SourcePage{0, 3, 0}}, "", ""}));
  auto annots = page_at(*kept, 0).getKey("/Annots").getArrayAsVector();
  ASSERT_EQ(annots.size(), 4u);
  EXPECT_EQ(annots[0].getKey("/Dest").getArrayItem(0).getObjGen(), page_at(*kept, 2).getObjGen());
  EXPECT_EQ(annots[2].getKey("/P").getObjGen(), page_at(*kept, 0).getObjGen());

  auto without = parse(rebuilt({{review}, {SourcePage{0, 1, 0}, SourcePage{0, 2, 0}}, "", ""}));
  annots = page_at(*without, 0).getKey("/Annots").getArrayAsVector();
  ASSERT_EQ(annots.size(), 3u);
  EXPECT_EQ(annots[0].getKey("/A").getKey("/URI").getStringValue(), "https://example.org/docs");
}

// The outline as a reader lists it: each entry's title, "@" and the 1-based page it leads to
// ("@web" for a web address, "@-" for none), then its /Count in brackets and its kids when it
// has any; the whole list after the root's /Count.
std::string outline_of(QPDF& pdf) {
  std::map<QPDFObjGen, int> numbers;
  for (auto& page : pdf.getAllPages()) numbers.emplace(page.getObjGen(), static_cast<int>(numbers.size()) + 1);
  auto list = [&](auto& self, std::vector<QPDFOutlineObjectHelper> items) -> std::string {
    std::string out;
    for (auto& item : items) {
      if (!out.empty()) out += ";";
      out += item.getTitle() + "@";
      QPDFObjectHandle page = item.getDestPage();
      QPDFObjectHandle action = item.getObjectHandle().getKey("/A");
      if (page.isIndirect() && numbers.count(page.getObjGen())) out += std::to_string(numbers[page.getObjGen()]);
      else if (action.isDictionary() && action.getKey("/URI").isString()) out += "web";
      else out += "-";
      if (auto kids = item.getKids(); !kids.empty()) out += " (" + std::to_string(item.getCount()) + ")[" + self(self, kids) + "]";
    }
    return out;
  };
  QPDFOutlineDocumentHelper outlines(pdf);
  QPDFObjectHandle root = pdf.getRoot().getKey("/Outlines");
  return (root.getKey("/Count").isInteger() ? std::to_string(root.getKey("/Count").getIntValue()) + ":" : "") +
         list(list, outlines.getTopLevelOutlines());
}

// The outline follows the pages: each entry leads to the first copy of its page, an entry whose
// page was left out goes unless entries under it stay, and merged files bring theirs in order.
TEST(RebuildPdfPages, OutlineEntriesFollowTheirPagesOrGoWithThem) {
  const std::string outlined = outlined_pdf();
  const std::string whole = "Part A@1 (2)[A.1@2;A.2@3];Web@web;Closed@- (-1)[C.1@3]";
  // Items whose /Next and /First lead back to themselves and to the root: each is read once.
  const std::string looped = assemble_pdf(
      {"<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>", "<< /First 5 0 R /Last 6 0 R >>",
       "<< /Title (a) /Next 6 0 R /Dest [3 0 R /Fit] /First 4 0 R >>", "<< /Title (b) /Next 5 0 R /Dest [3 0 R /Fit] /First 5 0 R >>"});
  const struct {
    const char* name;
    std::vector<std::string> sources;
    std::vector<SourcePage> pages;
    std::string outline;
  } cases[] = {
      {"as it was", {outlined}, {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}}, "5:" + whole},
      {"reversed and turned", {outlined}, {{0, 3, 90}, {0, 2, 0}, {0, 1, 0}}, "5:Part A@3 (2)[A.1@2;A.2@1];Web@web;Closed@- (-1)[C.1@1]"},
      {"the named destination's page left out", {outlined}, {{0, 1, 0}, {0, 3, 0}}, "4:Part A@1 (1)[A.2@2];Web@web;Closed@- (-1)[C.1@2]"},
      {"a parent's page left out", {outlined}, {{0, 2, 0}, {0, 3, 0}}, "5:Part A@- (2)[A.1@1;A.2@2];Web@web;Closed@- (-1)[C.1@2]"},
      {"one page", {outlined}, {{0, 1, 0}}, "2:Part A@1;Web@web"},
      {"a page twice", {outlined}, {{0, 2, 0}, {0, 1, 0}, {0, 2, 0}}, "3:Part A@2 (1)[A.1@1];Web@web"},
      {"merged", {plain_pdf(1), outlined, outlined},
       {{0, 1, 0}, {2, 3, 0}, {1, 1, 0}},
       "6:Part A@- (1)[A.2@2];Web@web;Closed@- (-1)[C.1@2];Part A@3;Web@web"},
      {"no outline anywhere", {plain_pdf(2)}, {{0, 2, 0}, {0, 1, 0}}, ""},
      {"a looped outline", {looped}, {{0, 1, 0}}, "2:a@1;b@1"},
  };
  for (const auto& c : cases) {
    RebuildRequest request{c.sources, {}, "", ""};
    for (const auto& p : c.pages) request.pages.emplace_back(p);
    auto out = parse(rebuilt(request));
    EXPECT_EQ(outline_of(*out), c.outline) << c.name;
  }
  // Colour, style and the titles' bytes stay; the named destination became an explicit one.
  auto out = parse(rebuilt({{outlined}, {SourcePage{0, 2, 0}, SourcePage{0, 1, 0}}, "", ""}));
  QPDFObjectHandle first = out->getRoot().getKey("/Outlines").getKey("/First");
  EXPECT_EQ(first.getKey("/C").unparse(), "[ 1 0 0 ]");
  EXPECT_EQ(first.getKey("/F").getIntValue(), 2);
  EXPECT_EQ(first.getKey("/First").getKey("/Dest").unparse(), "[ " + page_at(*out, 0).unparse() + " /FitH 150 ]");
}

// Links to named places lead to the page's copy as explicit links do, and go with a page left out.
TEST(RebuildPdfPages, LinksToNamedPlacesFollowTheirPages) {
  const std::string outlined = outlined_pdf();
  const struct {
    std::vector<SourcePage> pages;
    std::size_t linking;          // the new place of the page holding the links
    std::vector<int> targets;     // the 1-based pages the kept links lead to
  } cases[] = {
      {{{0, 2, 0}, {0, 1, 0}, {0, 3, 90}}, 1, {1, 1, 3}},
      {{{0, 3, 0}, {0, 1, 0}}, 1, {1}},
      {{{0, 1, 0}}, 0, {}},
  };
  for (const auto& c : cases) {
    RebuildRequest request{{outlined}, {}, "", ""};
    for (const auto& p : c.pages) request.pages.emplace_back(p);
    auto out = parse(rebuilt(request));
    std::map<QPDFObjGen, int> numbers;
    for (auto& page : out->getAllPages()) numbers.emplace(page.getObjGen(), static_cast<int>(numbers.size()) + 1);
    std::vector<int> targets;
    QPDFObjectHandle annots = page_at(*out, c.linking).getKey("/Annots");
    for (auto& link : annots.isArray() ? annots.getArrayAsVector() : std::vector<QPDFObjectHandle>{}) {
      QPDFObjectHandle dest = link.hasKey("/Dest") ? link.getKey("/Dest") : link.getKey("/A").getKey("/D");
      ASSERT_TRUE(dest.isArray()) << dest.unparse();
      targets.push_back(numbers[dest.getArrayItem(0).getObjGen()]);
    }
    EXPECT_EQ(targets, c.targets) << c.pages.size() << " pages";
  }
}

TEST(RebuildPdfPages, FieldsTravelWithTheirPageAndEachCopyGetsItsOwnWidgets) {
  const std::string review = review_pdf();
  auto out = parse(rebuilt({{review}, {SourcePage{0, 2, 0}, SourcePage{0, 1, 0}, SourcePage{0, 1, 90}}, "", ""}));
  QPDFAcroFormDocumentHelper forms(*out);
  std::set<std::string> names;
  for (auto& field : forms.getFormFields()) names.insert(field.getFullyQualifiedName());
  EXPECT_TRUE(names.count("fullName"));
  EXPECT_TRUE(names.count("agree"));
  std::set<QPDFObjGen> widgets;
  for (std::size_t i = 1; i < 3; ++i) {
    for (auto& w : forms.getWidgetAnnotationsForPage(QPDFPageObjectHelper(page_at(*out, i)))) {
      EXPECT_TRUE(widgets.insert(w.getObjectHandle().getObjGen()).second) << "widget shared between pages";
      EXPECT_EQ(w.getObjectHandle().getKey("/P").getObjGen(), page_at(*out, i).getObjGen());
    }
  }
  EXPECT_EQ(widgets.size(), 4u);
  EXPECT_FALSE(page_at(*out, 0).hasKey("/Annots"));

  // A deleted page's fields are gone.
  auto without = parse(rebuilt({{review}, {SourcePage{0, 2, 0}}, "", ""}));
  EXPECT_TRUE(QPDFAcroFormDocumentHelper(*without).getFormFields().empty());
}

// Field trees that run into the page tree or loop: the copy keeps the page and its widgets and
// leaves out the links that go astray (libqpdf used to fail half-way and crash on them).
TEST(RebuildPdfPages, FieldTreesReachingIntoThePageTreeAreCutNotFollowed) {
  const std::string head = "%PDF-1.7\n1 0 obj << /Type /Catalog /Pages 3 0 R /AcroForm << /Fields [";
  const std::string pages =
      "3 0 obj << /Type /Pages /Kids [4 0 R] /Count 1 >> endobj\n"
      "4 0 obj << /Type /Page /Parent 3 0 R /MediaBox [0 0 200 100] /Annots [2 0 R 4 0 R] >> endobj\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"3 0 R", "2 0 obj << /Subtype /Widget /FT /Tx /T (a) /Rect [0 0 50 20] /Parent 3 0 R >> endobj\n"},
      {"2 0 R 4 0 R", "2 0 obj << /Subtype /Widget /FT /Tx /T (b) /Rect [0 0 50 20] /Kids [4 0 R 2 0 R] >> endobj\n"},
      {"5 0 R", "2 0 obj << /Subtype /Widget /FT /Tx /T (c) /Rect [0 0 50 20] /Parent 5 0 R >> endobj\n"
                "5 0 obj << /T (loop) /Kids [2 0 R] /Parent 2 0 R >> endobj\n"},
  };
  for (const auto& [fields, objects] : cases) {
    const std::string source = head + fields + "] >> >> endobj\n" + objects + pages + "trailer << /Root 1 0 R >>\n%%EOF\n";
    auto out = parse(rebuilt({{source}, {SourcePage{0, 1, 0}, SourcePage{0, 1, 90}}, "", ""}));
    ASSERT_EQ(out->getAllPages().size(), 2u) << fields;
    for (std::size_t i = 0; i < 2; ++i) {
      auto annots = page_at(*out, i).getKey("/Annots");
      ASSERT_TRUE(annots.isArray()) << fields;
      EXPECT_EQ(annots.getArrayNItems(), 1) << fields;
      EXPECT_EQ(annots.getArrayItem(0).getKey("/Subtype").getName(), "/Widget") << fields;
    }
  }
}

TEST(RebuildPdfPages, BlankAndPicturePagesHaveTheirSize) {
  velmora_pdf::testing::PngSpec spec{4, 2, 8, PNG_COLOR_TYPE_RGB, false, {}, {}, {}};
  spec.pixels.assign(4 * 2 * 3, 200);
  const std::string png = "data:image/png;base64," + velmora_json::base64_encode(velmora_pdf::testing::write_png(spec));
  auto out = parse(rebuilt({{plain_pdf(1)},
                            {BlankPage{842, 595}, SourcePage{0, 1, 0}, PicturePage{png, 400, 400}, BlankPage{595, 842}},
                            "",
                            ""}));
  std::vector<QPDFObjectHandle> pages = out->getAllPages();
  ASSERT_EQ(pages.size(), 4u);
  auto box = [&](std::size_t i) { return QPDFPageObjectHelper(pages[i]).getMediaBox().getArrayAsRectangle(); };
  EXPECT_DOUBLE_EQ(box(0).urx - box(0).llx, 842);
  EXPECT_DOUBLE_EQ(box(0).ury - box(0).lly, 595);
  EXPECT_DOUBLE_EQ(box(1).urx, 300);
  EXPECT_DOUBLE_EQ(box(2).urx - box(2).llx, 400);
  EXPECT_EQ(QPDFPageObjectHelper(pages[2]).getImages().size(), 1u);
  EXPECT_TRUE(QPDFPageObjectHelper(pages[3]).getImages().empty());
}

TEST(RebuildPdfPages, RefusesWithAMessageAndNeverThrows) {
  const std::string plain = plain_pdf(2);
  std::string damaged = plain;
  damaged.resize(damaged.size() / 3);
  const std::string encrypted =
      "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n"
      "3 0 obj << /Filter /Standard /V 1 /R 2 /O (0123456789abcdef0123456789abcdef) /U (0123456789abcdef0123456789abcdef) /P -4 >> endobj\n"
      "trailer << /Root 1 0 R /Encrypt 3 0 R /ID [(a) (a)] >>\n%%EOF\n";
  struct Case {
    RebuildRequest request;
    std::string message;  // a prefix of the message
  };
  const std::vector<Case> cases = {
      {{{plain}, {}, "", ""}, "Invalid PDF document: no pages to write"},
      {{{"hello"}, {SourcePage{0, 1, 0}}, "", ""}, "Invalid PDF document: file 1: File does not begin with %PDF- header"},
      {{{std::string(1024, '#') + plain}, {SourcePage{0, 1, 0}}, "", ""},
       "Invalid PDF document: file 1: File does not begin with %PDF- header"},
      {{{plain}, {SourcePage{1, 1, 0}}, "", ""}, "Invalid PDF document: page 1: there is no file 2"},
      {{{plain}, {SourcePage{0, 1, 0}, SourcePage{0, 3, 0}}, "", ""}, "Invalid PDF document: page 2: file 1 has no page 3 (it has 2)"},
      {{{plain}, {SourcePage{0, 0, 0}}, "", ""}, "Invalid PDF document: page 1: page numbers start at 1"},
      {{{plain}, {SourcePage{0, 1, 45}}, "", ""}, "Invalid PDF document: page 1: rotation 45 is not a multiple of 90"},
      {{{}, {BlankPage{0, 842}}, "", ""}, "Invalid PDF document: page 1: page size 0 x 842 points is outside 3 to 14400"},
      {{{}, {PicturePage{"data:image/png;base64,AAAA", 100, 100}}, "", ""}, "Invalid PDF document: page 1: the picture cannot be read"},
      // The true reason for each refusal: a password nobody typed is not "invalid".
      {{{encrypted}, {SourcePage{0, 1, 0}}, "", ""}, "Invalid PDF document: file 1: the file is encrypted and needs a password"},
      {{{plain, sign::testing::rewritten(plain, {.user_password = "open"})}, {SourcePage{0, 1, 0}, SourcePage{1, 1, 0}}, "", ""},
       "Invalid PDF document: file 2: the file is encrypted and needs a password"},
      {{{sign::testing::rewritten(plain, {.user_password = "", .assemble = false})}, {SourcePage{0, 1, 0}}, "", ""},
       "Invalid PDF document: file 1: the file's owner does not allow reorganising its pages"},
      {{{"%PDF-1.4\n" + std::string(200, '\0')}, {SourcePage{0, 1, 0}}, "", ""},
       "Invalid PDF document: file 1: the file cannot be read as PDF ("},
      {{{damaged}, {SourcePage{0, 2, 0}}, "", ""}, "Invalid PDF document: "},
  };
  for (const auto& c : cases) {
    auto result = rebuild_pdf_pages(c.request);
    ASSERT_FALSE(result.ok()) << c.message;
    EXPECT_EQ(result.error().message().substr(0, c.message.size()), c.message);
  }
  RebuildRequest too_many{{plain}, {}, "", ""};
  too_many.pages.assign(kMaxPages + 1, SourcePage{0, 1, 0});
  EXPECT_EQ(rebuild_pdf_pages(too_many).error().message(), "Invalid PDF document: more than 20000 pages");
}

}  // namespace
}  // namespace velmora_pdf::pages
