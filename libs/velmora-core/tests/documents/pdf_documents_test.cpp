// PDF files through the document service and the seal facade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"
#include "velmora/core/document_service.h"
#include "velmora/core/pdf_seal.h"
#include "velmora/json/base64.h"
#include "velmora/model/common/app_records_json.h"
#include "velmora/pdf/sign/sign.h"

namespace velmora_core::service {
namespace {

namespace fs = std::filesystem;
using velmora_core::testing::read_file;
using velmora_core::testing::TempDir;
using velmora_core::testing::write_file;
using velmora_model::pdf::PdfAnnotation;
using velmora_model::pdf::PdfAnnotationKind;
using velmora_model::pdf::PdfDocumentState;
using velmora_model::pdf::PdfSignRequest;

// A PDF of `pages` empty pages; `extra` is one more object (a stream) that nothing uses.
std::string pdf_file(int pages, const std::string& extra = "") {
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  auto object = [&](const std::string& body) {
    offsets.push_back(out.size());
    out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  std::string kids;
  for (int i = 0; i < pages; ++i) kids += std::to_string(3 + i) + " 0 R ";
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  for (int i = 0; i < pages; ++i) object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  if (!extra.empty()) object(extra);
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t o : offsets) {
    const std::string d = std::to_string(o);
    out += std::string(10 - d.size(), '0') + d + " 00000 n \n";
  }
  out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

const std::string kPdf = pdf_file(2);

PdfSignRequest request() {
  PdfSignRequest r;
  r.signer_name = "Ada";
  return r;
}

PdfAnnotation highlight(std::string text) {
  PdfAnnotation a;
  a.id = "h";
  a.kind = PdfAnnotationKind::highlight;
  a.text = std::move(text);
  return a;
}

class PdfDocuments : public ::testing::Test {
 protected:
  std::string file(const std::string& name, const std::string& bytes) {
    fs::path p = dir_.path() / name;
    write_file(p, bytes);
    return p.string();
  }
  TempDir dir_;
};

TEST_F(PdfDocuments, OpenBuildsTheViewerState) {
  std::string sealed = velmora_pdf::sign::sign_pdf_bytes(kPdf, request()).value().bytes;
  std::string annotated = velmora_pdf::sign::embed_pdf_annotations(sealed, {highlight("x")}).value();
  // The header decides over the extension.
  auto opened = open_document(file("scan.txt", annotated));
  ASSERT_TRUE(opened.ok()) << opened.error().message();
  EXPECT_EQ(opened.value().format, FileFormat::pdf);
  EXPECT_EQ(opened.value().name, "scan.txt");
  EXPECT_TRUE(opened.value().warnings.empty());
  const auto& state = std::get<PdfDocumentState>(opened.value().document.payload);
  EXPECT_EQ(state.metadata.title, "scan.txt");
  EXPECT_EQ(state.metadata.author, "");
  EXPECT_EQ(state.metadata.created_at, std::nullopt);
  EXPECT_EQ(state.pdf_base64, velmora_json::base64_encode(annotated));
  EXPECT_EQ(state.page_count, 2u);
  ASSERT_EQ(state.signatures.size(), 1u);
  EXPECT_TRUE(state.signatures[0].verified);
  EXPECT_EQ(state.annotations, std::vector<PdfAnnotation>{highlight("x")});
}

// The open command's reply is written without building the document's base64 text first; it
// must be the open result's JSON all the same: small files and large ones (scanned beside the
// encoding), a name that spells the member the text goes into, other formats and failures.
TEST_F(PdfDocuments, ReplyTextIsTheOpenResultAsJson) {
  std::string sealed = velmora_pdf::sign::sign_pdf_bytes(kPdf, request()).value().bytes;
  std::string data;
  for (std::size_t i = 0; i < 9000000; ++i) data.push_back(static_cast<char>((i * 7919) >> 5));
  std::string large = pdf_file(3, "<< /Length 9000000 >>\nstream\n" + data + "\nendstream");
  large = velmora_pdf::sign::sign_pdf_bytes(large, request()).value().bytes;
  large = velmora_pdf::sign::embed_pdf_annotations(large, {highlight("büyük")}).value();
  const struct {
    std::string name;
    std::string bytes;
    velmora_model::common::DocumentKind kind;
  } cases[] = {
      {"small.pdf", velmora_pdf::sign::embed_pdf_annotations(sealed, {highlight("x")}).value(),
       velmora_model::common::DocumentKind::pdf},
      {"large.pdf", large, velmora_model::common::DocumentKind::pdf},
      {R"(a "pdfBase64":"" b.pdf)", kPdf, velmora_model::common::DocumentKind::pdf},
      {"notes.md", "# Başlık\n", velmora_model::common::DocumentKind::writer},
  };
  for (const auto& c : cases) {
    const std::string path = file(c.name, c.bytes);
    auto opened = open_document(path);
    ASSERT_TRUE(opened.ok()) << c.name;
    auto reply = open_document_json(path);
    ASSERT_TRUE(reply.ok()) << c.name;
    EXPECT_EQ(reply.value().json, velmora_json::to_json(opened.value())) << c.name;
    EXPECT_EQ(reply.value().path, path);
    EXPECT_EQ(reply.value().name, c.name);
    EXPECT_EQ(reply.value().kind, c.kind) << c.name;
    EXPECT_EQ(reply.value().format, opened.value().format) << c.name;
  }
  const std::string large_state = velmora_json::to_json(open_document(file("large.pdf", large)).value());
  EXPECT_NE(large_state.find(R"("pageCount":3,)"), std::string::npos);
  EXPECT_NE(large_state.find(R"("verified":true)"), std::string::npos);
  EXPECT_NE(large_state.find("büyük"), std::string::npos);

  for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"broken.pdf", "%PDF"}, {"none.xyz", "?"}}) {
    auto reply = open_document_json(file(name, bytes));
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error().message(), open_document(file(name, bytes)).error().message());
  }
  EXPECT_FALSE(open_document_json((dir_.path() / "missing.pdf").string()).ok());
}

TEST_F(PdfDocuments, PdfNameWithoutHeaderFailsAtOnce) {
  for (const std::string bytes : {"", "%PDF", "%PDF 1.4", "hello"}) {
    auto opened = open_document(file("broken.pdf", bytes));
    ASSERT_FALSE(opened.ok()) << bytes;
    EXPECT_EQ(opened.error().message(), "PDF error: Invalid PDF document: File does not begin with %PDF- header");
  }
}

TEST_F(PdfDocuments, SaveAppendsTheCurrentAnnotations) {
  PdfDocumentState state;
  state.pdf_base64 = " " + velmora_json::base64_encode(kPdf) + "\n";
  fs::path target = dir_.path() / "out.pdf";
  // Nothing to add: the stored bytes as they are.
  auto saved = save_document(target.string(), FileFormat::pdf, OfficeDocument{state});
  ASSERT_TRUE(saved.ok()) << saved.error().message();
  EXPECT_EQ(read_file(target), kPdf);
  EXPECT_EQ(saved.value().bytes_written, std::string(kPdf).size());

  state.annotations = {highlight("x")};
  ASSERT_TRUE(save_document(target.string(), FileFormat::pdf, OfficeDocument{state}).ok());
  std::string written = read_file(target);
  EXPECT_EQ(velmora_pdf::sign::extract_pdf_annotations(written), state.annotations);
  // The annotation is an object of the file too, and the line after it names the same last
  // cross-reference section.
  EXPECT_NE(written.find("/Subtype /Highlight"), std::string::npos);
  const std::size_t last = written.rfind("startxref\n");
  const std::size_t before = written.rfind("startxref\n", last - 1);
  EXPECT_EQ(written.substr(last), written.substr(before, written.find("%%EOF\n", before) + 6 - before));
  auto exported = export_to_pdf_bytes(OfficeDocument{state});
  ASSERT_TRUE(exported.ok());
  EXPECT_EQ(exported.value(), written);

  // A redaction box would hide nothing in the file: the save fails and the old file stays.
  state.annotations.push_back(highlight("REDACT"));
  auto refused = save_document(target.string(), FileFormat::pdf, OfficeDocument{state});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(),
            "PDF error: Invalid PDF document: Redaction boxes must be applied before the PDF is written");
  EXPECT_EQ(read_file(target), written);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);

  state.pdf_base64 = velmora_json::base64_encode("plain text");
  state.annotations.clear();
  auto not_pdf = export_to_pdf_bytes(OfficeDocument{state});
  ASSERT_FALSE(not_pdf.ok());
  EXPECT_EQ(not_pdf.error().message(), "PDF error: Invalid PDF document: File does not begin with %PDF- header");
}

TEST(SignPdfDocument, DecodesSealsAndEncodes) {
  auto sealed = sign_pdf_document("\t " + velmora_json::base64_encode(kPdf) + "\u3000\n", request());
  ASSERT_TRUE(sealed.ok()) << sealed.error().message();
  auto bytes = velmora_json::base64_decode(sealed.value().pdf_base64);
  ASSERT_TRUE(bytes.ok());
  EXPECT_TRUE(bytes.value().starts_with(kPdf));
  auto found = velmora_pdf::sign::verify_pdf_signatures(bytes.value());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], sealed.value().signature);

  struct Case {
    std::string base64;
    std::string message;
  };
  const std::string unsupported = "Unsupported format or mismatched document type: Geçersiz PDF verisi: ";
  for (const Case& c : {Case{"JVBE\nRi0=", unsupported + "Invalid symbol 10, offset 4."},
                        Case{"JVBERi0", unsupported + "Invalid padding"},
                        Case{"", "PDF error: Invalid PDF document: File does not begin with %PDF- header"},
                        Case{velmora_json::base64_encode("hello"),
                             "PDF error: Invalid PDF document: File does not begin with %PDF- header"}}) {
    auto failed = sign_pdf_document(c.base64, request());
    ASSERT_FALSE(failed.ok()) << c.base64;
    EXPECT_EQ(failed.error().message(), c.message) << c.base64;
  }
}

}  // namespace
}  // namespace velmora_core::service
