// Seals, checks and annotation lines on exported PDFs through velmora-cli, with qpdf and poppler
// as the independent readers: every file written here must stay a PDF they accept, with the same
// page text.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "export/writer_fixture.h"
#include "interop/run_tool.h"
#include "sign/certificates.h"
#include "sign/sha256.h"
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
using velmora_pdf::sign::testing::make_certificates;

class SealInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("velmora-seal-interop-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Two pages of text from the PDF exporter.
    std::vector<w::WriterBlock> blocks = {heading(1, "Mühür Raporu")};
    for (int i = 0; i < 70; ++i) blocks.push_back(para("Satır " + std::to_string(i) + " kayıt altında."));
    original_ = dir_ / "rapor.pdf";
    write_file(original_, velmora_pdf::exports::export_writer_to_pdf(doc(blocks)));
    text_ = text_of(original_);
    ASSERT_NE(text_.find("Mühür Raporu"), std::string::npos) << text_;
  }
  void TearDown() override { fs::remove_all(dir_); }

  ToolResult invoke(const std::string& name, const std::string& args, const std::string& env = "") {
    const std::string vars = "HOME='" + dir_.string() + "' XDG_DATA_HOME='" + (dir_ / "data").string() + "' " + env + " ";
    return run_tool(vars + "'" VELMORA_BINARY_DIR "/tools/velmora-cli/velmora-cli' invoke " + name, dir_, args);
  }
  std::string error_of_last() { return read_file(dir_ / "tool.err"); }
  std::string text_of(const fs::path& path) {
    return run_tool("pdftotext -enc UTF-8 '" + path.string() + "' -", dir_).out;
  }
  // Writes the bytes, then qpdf must accept them and pdftotext must read every line of the
  // original text in order (with the text of annotation and seal appearances among them).
  fs::path checked(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    write_file(path, bytes);
    const auto check = run_tool("qpdf --check '" + path.string() + "'", dir_);
    EXPECT_EQ(check.exit_code, 0) << name << ": " << check.out;
    const std::string text = text_of(path);
    std::size_t at = 0;
    for (std::size_t from = 0, end; from < text_.size(); from = end + 1) {
      end = std::min(text_.find('\n', from), text_.size());
      const std::string line = text_.substr(from, end - from);
      if (line.empty()) continue;
      at = text.find(line, at);
      if (at == std::string::npos) {
        ADD_FAILURE() << name << ": " << line << " is not in\n" << text;
        break;
      }
    }
    return path;
  }

  // {"pdfBase64": ..., "request": {...}} for the seal command.
  static std::string sign_args(const std::string& bytes, const std::string& signer,
                               const std::string& extra = "") {
    std::string out = "{\"pdfBase64\":\"" + velmora_json::base64_encode(bytes) +
                      "\",\"request\":{\"signerName\":\"" + signer +
                      "\",\"reason\":\"Onay\",\"location\":\"Ankara\",\"pageIndex\":0,\"xNorm\":0.1,"
                      "\"yNorm\":0.1,\"widthNorm\":0.3,\"heightNorm\":0.1" + extra + "}}";
    return out;
  }
  static std::string verify_args(const std::string& bytes) {
    return "{\"pdfBase64\":\"" + velmora_json::base64_encode(bytes) + "\"}";
  }
  // The sealed bytes of a seal reply.
  static std::string sealed_bytes(const ToolResult& reply) {
    auto tree = velmora_json::parse_value(reply.out);
    if (!tree.ok() || !tree.value().find("pdfBase64")) return {};
    return velmora_json::base64_decode(tree.value().find("pdfBase64")->as_string()).value();
  }
  // The value of `key` in each record of a check reply, "null" for null.
  static std::vector<std::string> field_of(const ToolResult& reply, const std::string& key) {
    std::vector<std::string> out;
    auto tree = velmora_json::parse_value(reply.out);
    if (!tree.ok() || !tree.value().is_array()) return out;
    for (const auto& seal : tree.value().as_array()) {
      const auto* value = seal.find(key);
      out.push_back(value && value->is_string() ? value->as_string() : "null");
    }
    return out;
  }
  static std::vector<bool> verified(const ToolResult& reply) {
    std::vector<bool> out;
    auto tree = velmora_json::parse_value(reply.out);
    if (!tree.ok() || !tree.value().is_array()) return out;
    for (const auto& seal : tree.value().as_array()) out.push_back(seal.find("verified")->as_bool());
    return out;
  }
  std::string save_args(const fs::path& target, const model_pdf::PdfDocumentState& state) {
    std::string args = "{\"path\":\"" + target.string() + "\",\"format\":\"pdf\",\"document\":";
    velmora_model::common::write_document_json(velmora_model::common::OfficeDocument{state}, args);
    return args + "}";
  }
  model_pdf::PdfDocumentState opened_state(const fs::path& path) {
    const auto reply = invoke("open_document_cmd", "{\"path\":\"" + path.string() + "\"}");
    EXPECT_EQ(reply.exit_code, 0) << error_of_last();
    auto tree = velmora_json::parse_value(reply.out);
    if (!tree.ok()) return {};
    auto state = model_pdf::read_pdf_document_state_value(*tree.value().find("document")->find("payload"));
    return state.ok() ? state.value() : model_pdf::PdfDocumentState{};
  }
  fs::path dir_;
  fs::path original_;
  std::string text_;
};

TEST_F(SealInterop, OpenSealVerifyAndTamper) {
  // Opening: the file name as title, the page count poppler sees, nothing found yet.
  const auto opened = invoke("open_document_cmd", "{\"path\":\"" + original_.string() + "\"}");
  ASSERT_EQ(opened.exit_code, 0) << error_of_last();
  const std::string info = run_tool("pdfinfo '" + original_.string() + "'", dir_).out;
  std::smatch pages;
  ASSERT_TRUE(std::regex_search(info, pages, std::regex("Pages: +(\\d+)"))) << info;
  EXPECT_GT(std::stoi(pages[1].str()), 1);
  EXPECT_TRUE(opened.out.starts_with("{\"path\":\"" + original_.string() +
                                     "\",\"name\":\"rapor.pdf\",\"format\":\"pdf\",\"document\":{\"kind\":\"pdf\","
                                     "\"payload\":{\"metadata\":{\"title\":\"rapor.pdf\",\"author\":\"\""))
      << opened.out.substr(0, 300);
  EXPECT_NE(opened.out.find("\"pageCount\":" + pages[1].str() + ",\"annotations\":[],\"signatures\":[]}}"), std::string::npos);

  // A plain seal, then one with a certificate made now.
  const std::string pdf = read_file(original_);
  const auto first = invoke("sign_pdf_cmd", sign_args(pdf, "Ada"));
  ASSERT_EQ(first.exit_code, 0) << error_of_last();
  const std::string once = sealed_bytes(first);
  ASSERT_TRUE(make_certificates(dir_ / "certs"));
  const fs::path p12 = dir_ / "certs" / "ada.p12";
  const auto second = invoke("sign_pdf_cmd", sign_args(once, "Grace", ",\"p12Path\":\"" + p12.string() + "\",\"p12Password\":\"s3cret\""));
  ASSERT_EQ(second.exit_code, 0) << error_of_last();
  EXPECT_NE(second.out.find("\"algorithm\":\"PKCS#12 X.509 + SHA-256\",\"verified\":true,\"certificateSubject\":\"CN = Ada Lovelace, O = Velmora Test\""),
            std::string::npos)
      << second.out.substr(second.out.find("\"signature\""));
  const std::string twice = sealed_bytes(second);
  checked("twice.pdf", twice);
  EXPECT_EQ(verified(invoke("verify_pdf_cmd", verify_args(twice))), (std::vector<bool>{true, true}));

  // An annotation line appended by a save keeps both seals; a byte changed before the first seal
  // or a real incremental update breaks them.
  fs::path twice_path = dir_ / "twice.pdf";
  model_pdf::PdfDocumentState state = opened_state(twice_path);
  EXPECT_EQ(state.signatures.size(), 2u);
  model_pdf::PdfAnnotation note;
  note.id = "n1";
  note.kind = model_pdf::PdfAnnotationKind::stickyNote;
  note.text = "Kontrol edildi";
  state.annotations = {note};
  const auto saved = invoke("save_document_cmd", save_args(dir_ / "annotated.pdf", state));
  ASSERT_EQ(saved.exit_code, 0) << error_of_last();
  const std::string annotated = read_file(dir_ / "annotated.pdf");
  checked("annotated-check.pdf", annotated);
  EXPECT_EQ(verified(invoke("verify_pdf_cmd", verify_args(annotated))), (std::vector<bool>{true, true}));

  std::string flipped = twice;
  flipped[pdf.size() / 2] ^= 0x20;
  EXPECT_EQ(verified(invoke("verify_pdf_cmd", verify_args(flipped))), (std::vector<bool>{false, false}));

  // The update replaces the document information: what viewers show changes, so no seal holds.
  std::smatch offset;
  ASSERT_TRUE(std::regex_search(twice, offset, std::regex("startxref\n(\\d+)\n%%EOF\n$")));
  std::string update = twice;
  const std::size_t object = update.size();
  update += "9 0 obj\n<< /Title (Changed) >>\nendobj\n";
  const std::size_t xref = update.size();
  std::string digits = std::to_string(object);
  // The signature's update is the last section: its /Size holds every object.
  const std::size_t last_size = twice.rfind("/Size ");
  const std::string size = twice.substr(last_size + 6, twice.find_first_not_of("0123456789", last_size + 6) - last_size - 6);
  update += "xref\n9 1\n" + std::string(10 - digits.size(), '0') + digits + " 00000 n \ntrailer\n<< /Size " +
            size + " /Root 1 0 R /Info 9 0 R /Prev " + offset[1].str() + " >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
  checked("updated.pdf", update);
  EXPECT_NE(run_tool("pdfinfo '" + (dir_ / "updated.pdf").string() + "'", dir_).out.find("Changed"), std::string::npos);
  EXPECT_EQ(verified(invoke("verify_pdf_cmd", verify_args(update))), (std::vector<bool>{false, false}));

  // Only the successful seals are in the log, one line each.
  const std::string logs = invoke("read_logs_cmd", "{}").out;
  std::size_t ada = 0, grace = 0;
  for (std::size_t at = 0; (at = logs.find("Signed PDF as Ada", at)) != std::string::npos; ++at) ++ada;
  for (std::size_t at = 0; (at = logs.find("Signed PDF as Grace", at)) != std::string::npos; ++at) ++grace;
  EXPECT_EQ(ada, 1u);
  EXPECT_EQ(grace, 1u);
  EXPECT_NE(logs.find("\"module\":\"pdf-sign\""), std::string::npos) << logs;
  EXPECT_EQ(logs.find("s3cret"), std::string::npos) << "the certificate's password is never logged";
}

// A wrong password, a file that is not PKCS#12, one without a key or a path that is no file:
// the command fails with the reason, nothing is sealed and nothing is logged.
TEST_F(SealInterop, CertificateFailures) {
  const std::string pdf = read_file(original_);
  ASSERT_TRUE(make_certificates(dir_ / "certs"));
  const fs::path fifo = dir_ / "stalled.p12";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string prefix = "PDF error: PDF signing failed: ";
  struct Case {
    fs::path path;
    std::string password, message;
  };
  for (const Case& c : {Case{dir_ / "certs" / "ada.p12", "wrong", "Could not unlock PKCS#12 certificate (check file and password)"},
                        Case{dir_ / "missing.p12", "s3cret", "Cannot read the certificate file: No such file or directory"},
                        Case{dir_ / "certs" / "text.p12", "s3cret", "The file is not a PKCS#12 certificate"},
                        Case{dir_ / "certs" / "nokey.p12", "s3cret", "The certificate file holds no private key"},
                        Case{fifo, "x", "The certificate path does not name a file"}}) {
    const auto reply = invoke("sign_pdf_cmd",
                              sign_args(pdf, "Ada", ",\"p12Path\":\"" + c.path.string() + "\",\"p12Password\":\"" + c.password + "\""));
    EXPECT_EQ(reply.exit_code, 1) << c.path;
    EXPECT_EQ(reply.out, "") << c.path;
    EXPECT_EQ(error_of_last(), prefix + c.message + "\n") << c.path;
  }
  EXPECT_EQ(invoke("read_logs_cmd", "{}").out, "[]\n");
}

// A certificate made by openssl signs for real: pdfsig checks the signature, and both pdfsig
// and the check command see a byte changed after signing. Expired and not yet valid
// certificates sign as well, and pdfsig says so; a later save with annotations leaves a
// signature over an earlier revision.
TEST_F(SealInterop, CertificateReallySigns) {
  const std::string pdf = read_file(original_);
  ASSERT_TRUE(make_certificates(dir_ / "certs"));
  auto signed_with = [&](const std::string& file) {
    const auto reply = invoke("sign_pdf_cmd", sign_args(pdf, "Ada", ",\"p12Path\":\"" + (dir_ / "certs" / file).string() +
                                                                      "\",\"p12Password\":\"s3cret\""));
    EXPECT_EQ(reply.exit_code, 0) << error_of_last();
    return sealed_bytes(reply);
  };
  auto pdfsig = [&](const std::string& name, const std::string& bytes) {
    write_file(dir_ / name, bytes);
    return run_tool("pdfsig '" + (dir_ / name).string() + "'", dir_).out;
  };
  const std::string ada = signed_with("ada.p12");
  checked("signed.pdf", ada);
  const std::string report = pdfsig("signed.pdf", ada);
  EXPECT_TRUE(in_order(report, {"Signature Field Name: Signature ", "Common Name: Ada Lovelace", "adbe.pkcs7.detached",
                                "Total document signed", "Signature Validation: Signature is Valid."}))
      << report;
  EXPECT_EQ(verified(invoke("verify_pdf_cmd", verify_args(ada))), (std::vector<bool>{true}));

  std::string changed = ada;
  changed[changed.rfind("(Ankara)") + 1] = 'B';
  EXPECT_NE(pdfsig("changed.pdf", changed).find("Signature Validation: Digest Mismatch."), std::string::npos);
  EXPECT_EQ(verified(invoke("verify_pdf_cmd", verify_args(changed))), (std::vector<bool>{false}));

  for (const char* file : {"old.p12", "future.p12"}) {
    const std::string report = pdfsig(file + std::string(".pdf"), signed_with(file));
    EXPECT_TRUE(in_order(report, {"Signature is Valid.", "Certificate Validation: Certificate has Expired"})) << report;
  }

  model_pdf::PdfDocumentState state = opened_state(dir_ / "signed.pdf");
  ASSERT_EQ(state.signatures.size(), 1u);
  // The widget draws the seal: poppler shows it without any annotation after the signature.
  EXPECT_NE(text_of(dir_ / "signed.pdf").find("SHA-256: " + state.signatures[0].sha256_hex.substr(0, 16)), std::string::npos);

  // Saved with nothing changed, the file stays as signed: its signature still covers all of it.
  ASSERT_EQ(invoke("save_document_cmd", save_args(dir_ / "resaved.pdf", state)).exit_code, 0) << error_of_last();
  EXPECT_EQ(read_file(dir_ / "resaved.pdf"), ada);
  const std::string resaved = pdfsig("resaved-check.pdf", read_file(dir_ / "resaved.pdf"));
  EXPECT_TRUE(in_order(resaved, {"Total document signed", "Signature is Valid."})) << resaved;
  EXPECT_EQ(resaved.find("Not total"), std::string::npos) << resaved;

  model_pdf::PdfAnnotation note;
  note.id = "n1";
  note.kind = model_pdf::PdfAnnotationKind::stickyNote;
  note.width_norm = note.height_norm = 0.2;
  note.text = "Sonra eklendi";
  state.annotations = {note};
  ASSERT_EQ(invoke("save_document_cmd", save_args(dir_ / "later.pdf", state)).exit_code, 0) << error_of_last();
  const std::string later = read_file(dir_ / "later.pdf");
  EXPECT_TRUE(in_order(pdfsig("later-check.pdf", later), {"Not total document signed", "Signature is Valid."}));
  const auto checked_later = invoke("verify_pdf_cmd", verify_args(later));
  EXPECT_EQ(verified(checked_later), (std::vector<bool>{true}));
  EXPECT_EQ(field_of(checked_later, "note"), (std::vector<std::string>{"coversEarlierRevision"}));
  EXPECT_EQ(field_of(invoke("verify_pdf_cmd", verify_args(ada)), "note"), (std::vector<std::string>{"null"}));
}

// One appended text line that claims a certificate signature, with the true digest of what
// precedes it, is not a signature: pdfsig finds none, and the check says so instead of verified.
TEST_F(SealInterop, ForgedCertificateLineIsNotVerified) {
  const std::string pdf = read_file(original_);
  for (const std::string algorithm : {"PKCS#12 X.509 + SHA-256", "RSA-4096 Qualified Signature"}) {
    SCOPED_TRACE(algorithm);
    const std::string forged =
        pdf + "%VELMORA-SIG-V1:{\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"signer_name\":\"Chief\","
              "\"reason\":\"Approved\",\"location\":\"HQ\",\"signed_at\":\"2026-01-01T00:00:00+00:00\","
              "\"signed_byte_len\":" + std::to_string(pdf.size()) + ",\"sha256_hex\":\"" + detail::sha256_hex(pdf) +
        "\",\"algorithm\":\"" + algorithm + "\",\"certificate_subject\":\"CN = Chief Executive, O = Big Bank\","
        "\"page_index\":0}\n";
    write_file(dir_ / "forged.pdf", forged);
    const auto pdfsig = run_tool("pdfsig '" + (dir_ / "forged.pdf").string() + "'", dir_);
    EXPECT_NE(pdfsig.out.find("does not contain any signatures"), std::string::npos) << pdfsig.out;
    const auto reply = invoke("verify_pdf_cmd", verify_args(forged));
    EXPECT_EQ(verified(reply), (std::vector<bool>{false}));
    EXPECT_EQ(field_of(reply, "note"), (std::vector<std::string>{"certificateSignatureMissing"}));
    EXPECT_EQ(opened_state(dir_ / "forged.pdf").signatures.at(0).verified, false);
  }
}

TEST_F(SealInterop, AnnotationsSavedTwiceAndReopened) {
  model_pdf::PdfDocumentState state = opened_state(original_);
  ASSERT_GT(state.page_count, 1u);
  model_pdf::PdfAnnotation stamp;
  stamp.id = "stamp-1";
  stamp.kind = model_pdf::PdfAnnotationKind::stamp;
  stamp.image_data_url = "data:image/png;base64," + std::string(100 * 1024, 'A');
  stamp.author = "Ada";
  state.annotations = {stamp};
  ASSERT_EQ(invoke("save_document_cmd", save_args(dir_ / "first.pdf", state)).exit_code, 0) << error_of_last();
  checked("first-check.pdf", read_file(dir_ / "first.pdf"));

  // Reopened and saved again with one more annotation: both lines in the file, the last counts.
  model_pdf::PdfDocumentState again = opened_state(dir_ / "first.pdf");
  EXPECT_EQ(again.annotations, state.annotations);
  model_pdf::PdfAnnotation ink;
  ink.id = "ink-1";
  ink.kind = model_pdf::PdfAnnotationKind::ink;
  ink.points = std::vector<model_pdf::PdfPoint>{{0.1, 0.1}, {0.2, 0.3}};
  again.annotations.push_back(ink);
  ASSERT_EQ(invoke("save_document_cmd", save_args(dir_ / "second.pdf", again)).exit_code, 0) << error_of_last();
  checked("second-check.pdf", read_file(dir_ / "second.pdf"));
  EXPECT_EQ(opened_state(dir_ / "second.pdf").annotations, again.annotations);

  // A redaction box would leave the text readable under it: the save fails and writes nothing.
  model_pdf::PdfAnnotation box;
  box.id = "redact-1";
  box.kind = model_pdf::PdfAnnotationKind::highlight;
  box.text = "REDACT";
  again.annotations.push_back(box);
  const auto refused = invoke("save_document_cmd", save_args(dir_ / "redacted.pdf", again));
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(error_of_last(),
            "PDF error: Invalid PDF document: Redaction boxes must be applied before the PDF is written\n");
  EXPECT_FALSE(fs::exists(dir_ / "redacted.pdf"));
}

TEST_F(SealInterop, PdfNameWithoutHeader) {
  write_file(dir_ / "fake.pdf", "not a pdf\n");
  const auto reply = invoke("open_document_cmd", "{\"path\":\"" + (dir_ / "fake.pdf").string() + "\"}");
  EXPECT_EQ(reply.exit_code, 1);
  EXPECT_EQ(error_of_last(), "PDF error: Invalid PDF document: File does not begin with %PDF- header\n");
}

}  // namespace
}  // namespace velmora_pdf::sign
