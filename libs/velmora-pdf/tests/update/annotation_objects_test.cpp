// Saved annotations as annotation objects, read back by libqpdf.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <string>

#include "sign/pdf_fixture.h"
#include "sign/qpdf_fixture.h"
#include "velmora/pdf/sign/sign.h"

namespace velmora_pdf::sign {
namespace {

using velmora_model::pdf::PdfAnnotationKind;
using velmora_model::pdf::PdfPoint;
using namespace testing;

// A file as qpdf reads it, with what qpdf had to say about it.
struct Parsed {
  explicit Parsed(std::string b) : bytes(std::move(b)) {
    q.setSuppressWarnings(true);
    q.processMemoryFile("saved", bytes.data(), bytes.size());
  }
  std::vector<QPDFObjectHandle> annotations(std::size_t page) {
    QPDFObjectHandle page_object = q.getAllPages().at(page);
    QPDFObjectHandle list = page_object.getKey("/Annots");
    return list.isArray() ? list.getArrayAsVector() : std::vector<QPDFObjectHandle>{};
  }
  bool clean() { return !q.anyWarnings(); }
  std::string bytes;
  QPDF q;
};

std::string text(QPDFObjectHandle o) { return o.unparseResolved(); }

PdfAnnotation make(std::string id, PdfAnnotationKind kind, std::optional<std::string> text, std::string color = "#ff0000") {
  PdfAnnotation a;
  a.id = std::move(id);
  a.kind = kind;
  a.x_norm = 0.1;
  a.y_norm = 0.2;
  a.width_norm = 0.5;
  a.height_norm = 0.25;
  a.color = std::move(color);
  a.text = std::move(text);
  a.author = "Ada";
  a.created_at = "2025-01-31T09:15:00.000Z";
  return a;
}

std::string embed(const std::string& pdf, const std::vector<PdfAnnotation>& list) {
  auto out = embed_pdf_annotations(pdf, list);
  EXPECT_TRUE(out.ok()) << (out.ok() ? "" : out.error().message());
  return out.ok() ? out.value() : std::string();
}

struct KindCase {
  const char* name;
  PdfAnnotation annotation;
  const char* subtype;
  std::vector<std::string> entries;  // texts the dictionary holds
};

class AnnotationObject : public ::testing::TestWithParam<KindCase> {};

// Pages of 300 x 200 points: the box (0.1, 0.2, 0.5, 0.25) is [30 110 180 160].
TEST_P(AnnotationObject, CarriesTheRecord) {
  const KindCase& c = GetParam();
  Parsed saved(embed(minimal_pdf(2), {c.annotation}));
  ASSERT_TRUE(saved.clean());
  auto list = saved.annotations(0);
  ASSERT_EQ(list.size(), 1u);
  QPDFObjectHandle a = list[0];
  EXPECT_TRUE(a.getKey("/Subtype").isNameAndEquals(c.subtype)) << text(a);
  EXPECT_TRUE(a.getKey("/IT").isNameAndEquals("/VelmoraAnnotation"));
  EXPECT_EQ(a.getKey("/NM").getUTF8Value(), "velmora:" + c.annotation.id);
  EXPECT_EQ(a.getKey("/T").getUTF8Value(), "Ada");
  EXPECT_EQ(a.getKey("/M").getUTF8Value(), "D:20250131091500Z");
  QPDFObjectHandle first_page = saved.q.getAllPages()[0];
  EXPECT_EQ(a.getKey("/P").getObjGen(), first_page.getObjGen());
  QPDFObjectHandle appearance = a.getKey("/AP").getKey("/N");
  ASSERT_TRUE(appearance.isStream());
  EXPECT_TRUE(appearance.getDict().getKey("/BBox").isRectangle());
  for (const auto& entry : c.entries) EXPECT_NE(text(a).find(entry), std::string::npos) << entry << " in " << text(a);
}

PdfAnnotation ink() {
  PdfAnnotation a = make("ink-1", PdfAnnotationKind::ink, std::nullopt, "#0000ff");
  a.x_norm = a.y_norm = 0;
  a.width_norm = a.height_norm = 1;
  a.points = std::vector<PdfPoint>{{0.1, 0.5}, {0.5, 0.25}};
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AnnotationObject,
    ::testing::Values(
        KindCase{"highlight", make("h", PdfAnnotationKind::highlight, std::nullopt, "rgba(254, 240, 138, 0.55)"),
                 "/Highlight",
                 {"/Rect [ 30.00 110.00 180.00 160.00 ]", "/QuadPoints [ 30.00 160.00 180.00 160.00 30.00 110.00 180.00 110.00 ]",
                  "/C [ 0.996 0.941 0.541 ]", "/CA 0.550"}},
        KindCase{"sticky_note", make("n", PdfAnnotationKind::stickyNote, "İnceleme"), "/Text",
                 {"/Contents <feff0130006e00630065006c0065006d0065>", "/Name /Comment", "/C [ 1.000 0.000 0.000 ]"}},
        KindCase{"text_box", make("t", PdfAnnotationKind::stamp, "Metin (kutusu)"), "/FreeText",
                 {"/Contents (Metin \\(kutusu\\))", "/DA (/Helv"}},
        KindCase{"text_stamp", make("s", PdfAnnotationKind::stamp, "STAMP:APPROVED"), "/Stamp",
                 {"/Contents (APPROVED)", "/Rect [ 30.00 110.00 180.00 160.00 ]"}},
        KindCase{"page_number", make("p", PdfAnnotationKind::stamp, "STAMP_PNUM:Page 1"), "/Stamp", {"/Contents (Page 1)"}},
        KindCase{"seal", make("sig-1", PdfAnnotationKind::signature, "Ada\nApproved"), "/Stamp",
                 {"/Contents <feff004100640061000a0041007000700072006f007600650064>"}},
        KindCase{"ink", ink(), "/Ink", {"/InkList [ [ 30.00 100.00 150.00 150.00 ] ]", "/C [ 0.000 0.000 1.000 ]", "/BS << /W 1.12 >>"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The box (0.1, 0.2, 0.5, 0.25) of the page as viewers show it: its crop box clipped to its
// media box (the media box where they do not meet), turned by its own or an inherited /Rotate.
TEST(AnnotationObjects, MarksLieOnThePageAsShown) {
  struct Case {
    const char* name;
    std::string pages;  // entries of the page tree's node
    std::string page;   // entries of the page
    const char* rect;
  };
  const Case cases[] = {
      {"media box", "", "/MediaBox [0 0 300 200]", "[ 30.00 110.00 180.00 160.00 ]"},
      {"media box away from the origin", "", "/MediaBox [100 100 400 300]", "[ 130.00 210.00 280.00 260.00 ]"},
      {"crop box inside", "", "/MediaBox [0 0 300 200] /CropBox [50 50 250 150]", "[ 70.00 105.00 170.00 130.00 ]"},
      {"crop box beyond the media box", "", "/MediaBox [0 0 300 200] /CropBox [-100 -100 300 250]",
       "[ 30.00 110.00 180.00 160.00 ]"},
      {"crop box apart from the media box", "", "/MediaBox [0 0 300 200] /CropBox [400 400 500 500]",
       "[ 30.00 110.00 180.00 160.00 ]"},
      {"inherited media box and turn", "/MediaBox [0 0 300 200] /Rotate 90", "", "[ 60.00 20.00 135.00 120.00 ]"},
  };
  for (const Case& c : cases) {
    const std::string pdf = pdf_of({"<< /Type /Catalog /Pages 2 0 R >>",
                                    "<< /Type /Pages /Kids [3 0 R] /Count 1 " + c.pages + " >>",
                                    "<< /Type /Page /Parent 2 0 R " + c.page + " /Contents 4 0 R >>", stream_body("")});
    Parsed saved(embed(pdf, {make("h", PdfAnnotationKind::highlight, std::nullopt)}));
    auto list = saved.annotations(0);
    ASSERT_EQ(list.size(), 1u) << c.name;
    EXPECT_EQ(list[0].getKey("/Rect").unparse(), c.rect) << c.name;
  }
}

// What an earlier save wrote goes; what other programs put on the page stays.
TEST(AnnotationObjects, SavingAgainReplacesOurs) {
  std::string other = updated(minimal_pdf(2), {{4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << "
                                                    "/Font << /F1 3 0 R >> >> /Contents 5 0 R /Annots [8 0 R] >>"},
                                                {8, "<< /Type /Annot /Subtype /Text /Rect [1 1 20 20] /Contents (theirs) >>"}});
  const auto a = make("a", PdfAnnotationKind::stickyNote, "first");
  const auto b = make("b", PdfAnnotationKind::stamp, "STAMP:B");
  const auto c = make("c", PdfAnnotationKind::highlight, std::nullopt);
  Parsed once(embed(other, {a, b}));
  ASSERT_TRUE(once.clean());
  EXPECT_EQ(once.annotations(0).size(), 3u);
  Parsed twice(embed(once.bytes, {c}));
  ASSERT_TRUE(twice.clean());
  auto list = twice.annotations(0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].getObjGen(), QPDFObjGen(8, 0));
  EXPECT_EQ(list[1].getKey("/NM").getUTF8Value(), "velmora:c");
  // The replaced objects' numbers serve again: the file names no more objects than before.
  EXPECT_LE(twice.q.getXRefTable().rbegin()->first.getObj(), once.q.getXRefTable().rbegin()->first.getObj());
  EXPECT_EQ(extract_pdf_annotations(twice.bytes), (std::vector<PdfAnnotation>{c}));

  // An empty list takes ours away and says so in the line.
  Parsed none(embed(twice.bytes, {}));
  ASSERT_TRUE(none.clean());
  ASSERT_EQ(none.annotations(0).size(), 1u);
  EXPECT_EQ(none.annotations(0)[0].getObjGen(), QPDFObjGen(8, 0));
  EXPECT_TRUE(none.bytes.find("%VELMORA-ANNOT-V1:[]\n", twice.bytes.size()) != std::string::npos);
  // Annotations of ours without any line (pages copied from such a file) go too, and no line
  // is written for them.
  std::string copied = twice.bytes;
  for (std::size_t at = copied.find("%VELMORA-ANNOT-V1:"); at != std::string::npos; at = copied.find("%VELMORA-ANNOT-V1:", at))
    copied.replace(at + 1, copied.find('\n', at) - at - 1, copied.find('\n', at) - at - 1, ' ');
  Parsed cleared(embed(copied, {}));
  EXPECT_EQ(cleared.annotations(0).size(), 1u);
  EXPECT_EQ(cleared.bytes.find("%VELMORA-ANNOT-V1:", copied.size()), std::string::npos);
}

// The update follows the file's own form: a stream section after a stream section, a section
// listing every object after a table that had to be rebuilt, offsets from a late header.
TEST(AnnotationObjects, UpdatesEveryKindOfFile) {
  std::string broken = minimal_pdf(2);
  broken.replace(broken.find(" 00000 n") - 10, 10, "0000000003");
  struct Case {
    const char* name;
    std::string pdf;
    const char* section;
  };
  for (const Case& c : {Case{"object_streams", rewritten(minimal_pdf(2), {.object_streams = true}), "/Type /XRef"},
                        Case{"rebuilt_table", broken, "\nxref\n0 "},
                        Case{"late_header", std::string(300, '#') + "\n" + minimal_pdf(2), "\nxref\n"}}) {
    const std::string out = embed(c.pdf, {make("a", PdfAnnotationKind::stickyNote, "x")});
    EXPECT_NE(out.find(c.section, c.pdf.size()), std::string::npos) << c.name;
    Parsed saved(out);
    EXPECT_TRUE(saved.clean()) << c.name;
    EXPECT_EQ(saved.annotations(0).size(), 1u) << c.name;
    EXPECT_EQ(saved.q.getAllPages().size(), 2u) << c.name;
  }
}

// Pages the file lacks and strokes of one point keep the annotation line only, in encrypted files too.
TEST(AnnotationObjects, SomeRecordsStayInTheLineOnly) {
  PdfAnnotation far = make("far", PdfAnnotationKind::stickyNote, "x");
  far.page_index = 7;
  PdfAnnotation dot = ink();
  dot.points->resize(1);
  for (const std::string& pdf : {rewritten(minimal_pdf(2), {.user_password = ""}), minimal_pdf(2)}) {
    const std::string out = embed(pdf, {far, dot});
    EXPECT_TRUE(out.starts_with(pdf + "%VELMORA-ANNOT-V1:"));
    EXPECT_EQ(extract_pdf_annotations(out), (std::vector<PdfAnnotation>{far, dot}));
  }
}

// An encrypted file's marks are encrypted with its key, strings and streams alike, so that a
// reader decrypting the file reads them as written; a file whose owner forbids annotating keeps
// the annotation line only.
TEST(AnnotationObjects, EncryptedFilesGetTheirMarksEncrypted) {
  const std::string encrypted = rewritten(minimal_pdf(2), {.user_password = ""});
  const PdfAnnotation note = make("a", PdfAnnotationKind::stickyNote, "G\u00f6zden (ge\u00e7ti) \\ stream");
  const std::string out = embed(encrypted, {note});
  EXPECT_EQ(out.find("(Ada)", encrypted.size()), std::string::npos) << "a string left plain";
  Parsed saved(out);
  EXPECT_TRUE(saved.clean());
  ASSERT_TRUE(saved.q.isEncrypted());
  auto list = saved.annotations(0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].getKey("/Contents").getUTF8Value(), *note.text);
  EXPECT_EQ(list[0].getKey("/T").getUTF8Value(), "Ada");
  const auto appearance = list[0].getKey("/AP").getKey("/N").getStreamData(qpdf_dl_generalized);
  const std::string drawn(reinterpret_cast<const char*>(appearance->getBuffer()), appearance->getSize());
  EXPECT_NE(drawn.find(" re f"), std::string::npos) << drawn;
  EXPECT_EQ(extract_pdf_annotations(out), std::vector<PdfAnnotation>{note});
  // Read back from the objects alone, as after another program dropped the line.
  EXPECT_EQ(extract_pdf_annotations(out.substr(0, out.rfind("%VELMORA-ANNOT-V1:"))), std::vector<PdfAnnotation>{note});

  // Another program's note written into the page itself stays readable when the page is rewritten.
  const std::string with_note = rewritten(
      pdf_of({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R /Annots [<< /Type /Annot "
              "/Subtype /Text /Rect [10 10 30 30] /Contents (Hello \\(from\\) elsewhere) /T (Bob) >>] >>",
              stream_body("")}),
      {.user_password = ""});
  Parsed both(embed(with_note, {note}));
  EXPECT_TRUE(both.clean());
  auto on_page = both.annotations(0);
  ASSERT_EQ(on_page.size(), 2u);
  EXPECT_EQ(on_page[0].getKey("/Contents").getUTF8Value(), "Hello (from) elsewhere");
  EXPECT_EQ(on_page[0].getKey("/T").getUTF8Value(), "Bob");
  EXPECT_EQ(on_page[1].getKey("/Contents").getUTF8Value(), *note.text);

  const std::string forbidden = rewritten(minimal_pdf(2), {.user_password = "", .annotate = false});
  EXPECT_TRUE(embed(forbidden, {note}).starts_with(forbidden + "%VELMORA-ANNOT-V1:"));
}

}  // namespace
}  // namespace velmora_pdf::sign
