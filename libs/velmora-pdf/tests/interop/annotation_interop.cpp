// PDF files in PDF's own form as independent readers see them: saved annotations drawn by
// pdftoppm and listed by qpdf, saved again without piling up, and page counts as qpdf counts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "export/writer_fixture.h"
#include "interop/marks.h"
#include "interop/run_tool.h"
#include "png_fixture.h"
#include "sign/pdf_fixture.h"
#include "velmora/json/base64.h"
#include "velmora/json/json.h"
#include "velmora/model/common/document_json.h"
#include "velmora/model/pdf/pdf_json.h"
#include "velmora/pdf/export/exports.h"

namespace velmora_pdf::sign {
namespace {

namespace fs = std::filesystem;
namespace model_pdf = velmora_model::pdf;
using namespace velmora_pdf::testing;
using namespace velmora_pdf::sign::testing;
using velmora_model::pdf::PdfAnnotationKind;

class AnnotationInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("velmora-annot-interop-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  ToolResult invoke(const std::string& name, const std::string& args) {
    const std::string vars = "HOME='" + dir_.string() + "' XDG_DATA_HOME='" + (dir_ / "data").string() + "' ";
    return run_tool(vars + "'" VELMORA_BINARY_DIR "/tools/velmora-cli/velmora-cli' invoke " + name, dir_, args);
  }
  std::string error_of_last() { return read_file(dir_ / "tool.err"); }
  model_pdf::PdfDocumentState opened(const fs::path& path) {
    const auto reply = invoke("open_document_cmd", "{\"path\":\"" + path.string() + "\"}");
    EXPECT_EQ(reply.exit_code, 0) << error_of_last();
    auto tree = velmora_json::parse_value(reply.out);
    if (!tree.ok() || !tree.value().find("document")) return {};
    auto state = model_pdf::read_pdf_document_state_value(*tree.value().find("document")->find("payload"));
    return state.ok() ? state.value() : model_pdf::PdfDocumentState{};
  }
  void save(const fs::path& target, const model_pdf::PdfDocumentState& state) {
    std::string args = "{\"path\":\"" + target.string() + "\",\"format\":\"pdf\",\"document\":";
    velmora_model::common::write_document_json(velmora_model::common::OfficeDocument{state}, args);
    ASSERT_EQ(invoke("save_document_cmd", args + "}").exit_code, 0) << error_of_last();
    const auto check = run_tool("qpdf --check '" + target.string() + "'", dir_);
    EXPECT_EQ(check.exit_code, 0) << check.out;
  }
  // The subtypes of the first page's annotations, as qpdf's JSON lists them.
  std::vector<std::string> subtypes(const fs::path& path) {
    const std::string json = run_tool("qpdf --json --json-key=qpdf '" + path.string() + "'", dir_).out;
    auto tree = velmora_json::parse_value(json);
    std::vector<std::string> out;
    if (!tree.ok()) return out;
    const auto& all = tree.value().find("qpdf")->as_array()[1];
    auto object = [&](const std::string& ref) { return all.find("obj:" + ref)->find("value"); };
    const auto* pages = object(all.find("trailer")->find("value")->find("/Root")->as_string())->find("/Pages");
    const auto* first = object(object(pages->as_string())->find("/Kids")->as_array()[0].as_string());
    if (!first->find("/Annots")) return out;
    for (const auto& ref : first->find("/Annots")->as_array()) {
      const auto* a = object(ref.as_string());
      out.push_back(a->find("/Subtype")->as_string() + (a->find("/IT") ? " " + a->find("/IT")->as_string() : ""));
    }
    return out;
  }
  Pixmap render(const fs::path& path) { return read_ppm(run_tool("pdftoppm -r 72 -f 1 -l 1 '" + path.string() + "'", dir_).out); }

  fs::path dir_;
};

std::string red_png() {
  PngSpec spec{8, 8, 8, PNG_COLOR_TYPE_RGB, false, {}, {}, {}};
  for (int i = 0; i < 64; ++i) spec.pixels.insert(spec.pixels.end(), {220, 20, 20});
  return "data:image/png;base64," + velmora_json::base64_encode(write_png(spec));
}

// One annotation of each kind the viewer makes, where the pixel checks below look for them.
std::vector<model_pdf::PdfAnnotation> every_kind() {
  model_pdf::PdfAnnotation ink = mark("ink-1", PdfAnnotationKind::ink, 0, 0, 1, 1, "#0000ff", std::nullopt);
  ink.points = std::vector<model_pdf::PdfPoint>{{0.1, 0.6}, {0.5, 0.6}};
  model_pdf::PdfAnnotation image = mark("img-1", PdfAnnotationKind::stamp, 0.7, 0.1, 0.2, 0.1, "transparent", "STAMP_IMG:");
  image.image_data_url = red_png();
  return {mark("h", PdfAnnotationKind::highlight, 0.1, 0.3, 0.4, 0.05, "rgba(254, 240, 138, 0.55)", std::nullopt),
          mark("n", PdfAnnotationKind::stickyNote, 0.6, 0.3, 0.3, 0.1, "#fef3c7", "Not"),
          mark("t", PdfAnnotationKind::stamp, 0.1, 0.75, 0.35, 0.08, "#0e6785", "Metin kutusu"),
          mark("s", PdfAnnotationKind::stamp, 0.6, 0.75, 0.3, 0.08, "#059669", "STAMP:ONAYLANDI"),
          ink,
          image};
}

// Each kind drawn where the viewer puts it, on a file with a table and on one whose objects lie
// in object streams; a second save after reopening replaces them.
TEST_F(AnnotationInterop, OtherReadersDrawThemOnce) {
  const std::string exported = velmora_pdf::exports::export_writer_to_pdf(doc({para("Birinci sayfa metni.")}));
  write_file(dir_ / "table.pdf", exported);
  ASSERT_EQ(run_tool("qpdf --object-streams=generate '" + (dir_ / "table.pdf").string() + "' '" +
                         (dir_ / "streams.pdf").string() + "'", dir_).exit_code, 0);
  const std::vector<model_pdf::PdfAnnotation> list = every_kind();
  for (const char* source : {"table.pdf", "streams.pdf"}) {
    SCOPED_TRACE(source);
    model_pdf::PdfDocumentState state = opened(dir_ / source);
    state.annotations = list;
    save(dir_ / "saved.pdf", state);
    EXPECT_EQ(subtypes(dir_ / "saved.pdf"),
              (std::vector<std::string>{"/Highlight /VelmoraAnnotation", "/Text /VelmoraAnnotation",
                                        "/FreeText /VelmoraAnnotation", "/Stamp /VelmoraAnnotation",
                                        "/Ink /VelmoraAnnotation", "/Stamp /VelmoraAnnotation"}));
    const Pixmap page = render(dir_ / "saved.pdf");
    ASSERT_GT(page.width, 500);
    auto at = [&](double fx, double fy) { return page.at(static_cast<int>(fx * page.width), static_cast<int>(fy * page.height)); };
    // The highlight's tint at 55 % over white paper.
    EXPECT_TRUE(near(at(0.3, 0.325), {254, 247, 191}, 12)) << "highlight";
    EXPECT_TRUE(near(at(0.75, 0.37), {254, 243, 199}, 12)) << "sticky note";
    EXPECT_TRUE(near(at(0.3, 0.6), {0, 0, 255}, 60)) << "ink";
    EXPECT_TRUE(near(at(0.601, 0.79), {5, 150, 105}, 40)) << "stamp border";
    EXPECT_TRUE(near(at(0.8, 0.15), {220, 20, 20}, 12)) << "image";
    EXPECT_TRUE(near(at(0.3, 0.9), {255, 255, 255}, 3)) << "nothing else";

    // Reopened, the list comes back from the annotation line; saved again with one less, the
    // page holds one object less rather than a second set.
    model_pdf::PdfDocumentState again = opened(dir_ / "saved.pdf");
    EXPECT_EQ(again.annotations, list);
    again.annotations.pop_back();
    save(dir_ / "again.pdf", again);
    EXPECT_EQ(subtypes(dir_ / "again.pdf").size(), list.size() - 1);
    const Pixmap after = render(dir_ / "again.pdf");
    EXPECT_TRUE(near(after.at(static_cast<int>(0.8 * after.width), static_cast<int>(0.15 * after.height)), {255, 255, 255}, 3));
  }
}

// A text box's characters beyond the standard fonts are drawn from an embedded system font, the
// lira sign from its own: a reader finds every font its appearance names.
TEST_F(AnnotationInterop, TextBoxesKeepEveryCharacter) {
  write_file(dir_ / "plain.pdf", velmora_pdf::exports::export_writer_to_pdf(doc({para("Sayfa.")})));
  model_pdf::PdfDocumentState state = opened(dir_ / "plain.pdf");
  state.annotations = {mark("t", PdfAnnotationKind::stamp, 0.1, 0.1, 0.6, 0.1, "#0e6785", "Fiyat \u20ba5 \u03b1\u03b2\u03b3 \u6f22\u5b57")};
  save(dir_ / "saved.pdf", state);
  const std::string fonts = run_tool("pdffonts '" + (dir_ / "saved.pdf").string() + "'", dir_).out;
  EXPECT_NE(fonts.find("CID TrueType"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("Type 3"), std::string::npos) << fonts;
  run_tool("pdftoppm -r 36 '" + (dir_ / "saved.pdf").string() + "'", dir_);
  EXPECT_EQ(read_file(dir_ / "tool.err"), "");  // poppler finds every font the appearance names
}

// Another program that rewrites the file drops the annotation line but keeps our objects; one
// that edits annotations leaves a line that no longer matches them. Either way the list comes
// back from the objects, and the next save keeps every annotation the person did not remove.
TEST_F(AnnotationInterop, ListSurvivesARewriteByAnotherProgram) {
  write_file(dir_ / "plain.pdf", velmora_pdf::exports::export_writer_to_pdf(doc({para("Birinci sayfa metni.")})));
  std::vector<model_pdf::PdfAnnotation> five = every_kind();
  five.erase(five.begin() + 2);  // the text box
  model_pdf::PdfDocumentState state = opened(dir_ / "plain.pdf");
  state.annotations = five;
  save(dir_ / "saved.pdf", state);
  ASSERT_EQ(run_tool("qpdf '" + (dir_ / "saved.pdf").string() + "' '" + (dir_ / "rewritten.pdf").string() + "'", dir_).exit_code, 0);
  const std::string rewritten = read_file(dir_ / "rewritten.pdf");
  ASSERT_EQ(rewritten.find("%VELMORA-ANNOT-V1:"), std::string::npos) << "qpdf keeps no comment line";
  std::string stale_list;
  model_pdf::write_pdf_annotation_list_json({five[0], five[1]}, stale_list);
  write_file(dir_ / "stale.pdf", rewritten + "%VELMORA-ANNOT-V1:" + stale_list + "\n%%EOF\n");

  for (const char* name : {"rewritten.pdf", "stale.pdf"}) {
    SCOPED_TRACE(name);
    model_pdf::PdfDocumentState again = opened(dir_ / name);
    EXPECT_EQ(again.annotations, five);
    again.annotations.push_back(mark("n2", PdfAnnotationKind::stickyNote, 0.1, 0.85, 0.3, 0.1, "#bbf7d0", "Yeni not"));
    save(dir_ / "added.pdf", again);
    EXPECT_EQ(subtypes(dir_ / "added.pdf").size(), 6u);
    EXPECT_EQ(opened(dir_ / "added.pdf").annotations, again.annotations);
    const Pixmap page = render(dir_ / "added.pdf");
    ASSERT_GT(page.width, 500);
    auto at = [&](double fx, double fy) { return page.at(static_cast<int>(fx * page.width), static_cast<int>(fy * page.height)); };
    EXPECT_TRUE(near(at(0.3, 0.325), {254, 247, 191}, 12)) << "highlight";
    EXPECT_TRUE(near(at(0.3, 0.6), {0, 0, 255}, 60)) << "ink";
    EXPECT_TRUE(near(at(0.8, 0.15), {220, 20, 20}, 12)) << "image";
    EXPECT_TRUE(near(at(0.25, 0.9), {187, 247, 208}, 12)) << "the new note";
  }
}

// Files that fooled the token count (page tokens in content, pages only in object streams or
// in an update): the count is the one qpdf gives.
TEST_F(AnnotationInterop, PageCountsAreQpdfs) {
  const std::string three = minimal_pdf(3);
  std::string broken = minimal_pdf(4);
  broken.replace(broken.find(" 00000 n") - 10, 10, "0000000007");
  const std::vector<std::pair<std::string, std::string>> files = {
      {"flat.pdf", three},
      {"inherited.pdf", pdf_of({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 3 >>",
                                "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 /MediaBox [0 0 200 200] >>",
                                "<< /Type /Page /Parent 3 0 R >>", "<< /Type /Page /Parent 3 0 R >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"})},
      {"tokens.pdf", pdf_of({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>",
                             stream_body("% /Type /Page /Type /Page\n")})},
      {"updated.pdf", updated(three, {{2, "<< /Type /Pages /Kids [4 0 R 6 0 R 8 0 R 10 0 R] /Count 4 >>"},
                                      {10, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] >>"}})},
      {"junk.pdf", std::string(700, '#') + "\n" + three},
      {"broken.pdf", broken}};
  for (const auto& [name, bytes] : files) write_file(dir_ / name, bytes);
  ASSERT_EQ(run_tool("qpdf --object-streams=generate '" + (dir_ / "inherited.pdf").string() + "' '" +
                         (dir_ / "streams.pdf").string() + "'", dir_).exit_code, 0);
  for (const char* name : {"flat.pdf", "inherited.pdf", "tokens.pdf", "updated.pdf", "junk.pdf", "broken.pdf", "streams.pdf"}) {
    const auto qpdf = run_tool("qpdf --show-npages '" + (dir_ / name).string() + "'", dir_);
    ASSERT_FALSE(qpdf.out.empty()) << name;
    EXPECT_EQ(std::to_string(opened(dir_ / name).page_count) + "\n", qpdf.out) << name;
  }
}

}  // namespace
}  // namespace velmora_pdf::sign
