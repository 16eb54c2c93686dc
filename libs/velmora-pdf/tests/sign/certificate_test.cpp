// Seals with a PKCS#12 certificate: a signature field whose CMS signature the certificate's key
// made, checked again on every verification. The certificates are made by openssl at run time.
#include <gtest/gtest.h>
#include <openssl/cms.h>
#include <qpdf/QPDF.hh>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "certificates.h"
#include "pdf_fixture.h"
#include "qpdf_fixture.h"
#include "velmora/pdf/sign/sign.h"

namespace velmora_pdf::sign {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Makes the certificates once per test suite and shares them through static members. The derived
// suites use the same two statics, so each suite's set-up fills them again after the previous
// suite's tear-down has removed the directory and freed the path.
class Certificate : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes running at the same time out of each other's
    // directories.
    dir_ = new fs::path(fs::temp_directory_path() / ("velmora-p12-" + std::to_string(::getpid())));
    made_ = make_certificates(*dir_);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir_);
    delete dir_;
  }
  // Runs before each test, so missing certificates fail every test with this message and the test
  // body is not entered.
  void SetUp() override { ASSERT_TRUE(made_) << "openssl could not make the test certificates"; }

  // A request for a box on the second page, as page_index counts from 0. The label is set to text
  // that must not turn up: the tests expect the subject read from the certificate instead.
  static PdfSignRequest request(const std::string& file, std::optional<std::string> password = "s3cret") {
    PdfSignRequest r;
    r.signer_name = "Ada";
    r.reason = "Onay";
    r.location = "Ankara";
    r.page_index = 1;
    r.x_norm = 0.5;
    r.y_norm = 0.5;
    r.width_norm = 0.4;
    r.height_norm = 0.25;
    r.certificate_label = "ignored label";
    // An empty name, or one that starts with a space or hyphen, goes through as it is, because
    // joining it to the directory would hide the first character the refusal cases are about.
    r.p12_path = file.empty() || file[0] == ' ' || file[0] == '-' ? file : (*dir_ / file).string();
    r.p12_password = std::move(password);
    return r;
  }

  static fs::path* dir_;
  static bool made_;
};

fs::path* Certificate::dir_ = nullptr;
bool Certificate::made_ = false;

// The signature's dictionary and field as qpdf reads them from a signed file.
struct Signed {
  // Warnings are kept from being printed but still collected, so anyWarnings() can be asked later.
  // The last entry of /Fields is taken as the signature; with no entries, field stays unset.
  explicit Signed(std::string b) : bytes(std::move(b)) {
    q.setSuppressWarnings(true);
    q.processMemoryFile("signed", bytes.data(), bytes.size());
    QPDFObjectHandle fields = q.getRoot().getKey("/AcroForm").getKey("/Fields");
    if (fields.isArray() && fields.getArrayNItems() > 0) field = fields.getArrayItem(fields.getArrayNItems() - 1);
  }
  std::vector<long long> range() {
    std::vector<long long> out;
    for (auto& n : field.getKey("/V").getKey("/ByteRange").getArrayAsVector()) out.push_back(n.getIntValue());
    return out;
  }
  int certificates() {
    const std::string der = field.getKey("/V").getKey("/Contents").getStringValue();
    // d2i_CMS_ContentInfo moves the pointer it is given, hence a separate one. It reads a single
    // DER value and leaves whatever follows it in the string alone.
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    CMS_ContentInfo* cms = d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(der.size()));
    // -1 tells a signature that cannot be parsed from one that carries no certificates, which
    // gives 0.
    if (!cms) return -1;
    STACK_OF(X509)* certs = CMS_get1_certs(cms);
    const int n = certs ? sk_X509_num(certs) : 0;
    // CMS_get1_certs hands over its own references, so the stack and its certificates are freed
    // here, apart from the CMS structure.
    sk_X509_pop_free(certs, X509_free);
    CMS_ContentInfo_free(cms);
    return n;
  }
  // qpdf reads from this buffer without copying it. It is declared before q so that it is built
  // first and destroyed last.
  std::string bytes;
  QPDF q;
  QPDFObjectHandle field;
};

// One certificate file, the subject the seal must show and how many certificates the CMS signature
// must carry.
struct SigningCase {
  const char* file;
  const char* subject;
  int certificates;
};

class Signing : public Certificate, public ::testing::WithParamInterface<SigningCase> {};

// Signs once, then looks at the result from three sides: the returned info, the verifier, which
// must report exactly that info, and the PDF objects as qpdf reads them.
TEST_P(Signing, SignsTheWholeFileAtTheSealsBox) {
  const SigningCase& c = GetParam();
  const std::string pdf = minimal_pdf(2);
  auto sealed = sign_pdf_bytes(pdf, request(c.file));
  ASSERT_TRUE(sealed.ok()) << sealed.error().message();
  const PdfSignatureInfo& info = sealed.value().signature;
  EXPECT_EQ(info.algorithm, "PKCS#12 X.509 + SHA-256");
  EXPECT_EQ(info.certificate_subject, c.subject);
  EXPECT_EQ(verify_pdf_signatures(sealed.value().bytes), std::vector<PdfSignatureInfo>{info});

  Signed s(sealed.value().bytes);
  EXPECT_FALSE(s.q.anyWarnings());
  EXPECT_EQ(s.q.getRoot().getKey("/AcroForm").getKey("/SigFlags").getIntValue(), 3);
  EXPECT_EQ(s.field.getKey("/T").getUTF8Value(), "Signature " + info.id);
  EXPECT_TRUE(s.field.getKey("/FT").isNameAndEquals("/Sig"));
  QPDFObjectHandle value = s.field.getKey("/V");
  EXPECT_TRUE(value.getKey("/Filter").isNameAndEquals("/Adobe.PPKLite"));
  EXPECT_TRUE(value.getKey("/SubFilter").isNameAndEquals("/adbe.pkcs7.detached"));
  EXPECT_EQ(value.getKey("/Reason").getUTF8Value(), "Onay");
  // The range runs over everything, the seal line included, but the signature itself.
  const auto range = s.range();
  // Two pairs of offset and length. The first starts at byte 0 and reaches past the seal marker,
  // the second ends at the last byte, and the gap between them holds the signature.
  ASSERT_EQ(range.size(), 4u);
  EXPECT_EQ(range[0], 0);
  EXPECT_GT(range[1], static_cast<long long>(sealed.value().bytes.find(kSealMarker)));
  EXPECT_EQ(range[2] + range[3], static_cast<long long>(sealed.value().bytes.size()));
  EXPECT_EQ(s.certificates(), c.certificates);
  // The widget sits on the requested page (300 x 200 points) at the box.
  QPDFObjectHandle page = s.q.getAllPages()[1];
  EXPECT_EQ(s.field.getKey("/P").getObjGen(), page.getObjGen());
  // Across, 0.5 x 300 = 150 and 0.4 x 300 = 120 more give 150 to 270. The box is measured from the
  // top of the page and PDF from the bottom, so its lower edge is 200 - (0.5 + 0.25) x 200 = 50
  // and its upper edge 100.
  EXPECT_EQ(s.field.getKey("/Rect").unparse(), "[ 150.00 50.00 270.00 100.00 ]");
  // Field and widget are one object, listed both in the form and on the page.
  EXPECT_EQ(page.getKey("/Annots").getArrayItem(0).getObjGen(), s.field.getObjGen());
}

// Each test is named after its file up to the dot, "ada" for "ada.p12", since a dot is not allowed
// in a gtest name.
INSTANTIATE_TEST_SUITE_P(
    Certificates, Signing,
    ::testing::Values(SigningCase{"ada.p12", "CN = Ada Lovelace, O = Velmora Test", 1},
                      SigningCase{"legacy.p12", "CN = Ada Lovelace, O = Velmora Test", 1},
                      SigningCase{"chain.p12", "CN = Grace Hopper", 2},
                      SigningCase{"ec.p12", "CN = Elliptic", 1},
                      SigningCase{"old.p12", "CN = old", 1},
                      SigningCase{"future.p12", "CN = future", 1}),
    [](const auto& info) { return std::string(info.param.file).substr(0, std::string(info.param.file).find('.')); });

// Each case must end in its own message. A wrong password and none at all share one, while a
// missing file, a file of another kind and one without a key are told apart.
TEST_F(Certificate, RefusalsWriteNothing) {
  // Nothing ever writes to this pipe, so opening it for reading in the usual way would hang. The
  // path has to be turned down as not being a file first.
  const fs::path fifo = *dir_ / "stalled.p12";
  ::mkfifo(fifo.c_str(), 0600);
  struct Case {
    std::string file;
    std::optional<std::string> password;
    std::string pdf;
    std::string message;
  };
  const std::string pdf = minimal_pdf(2);
  const std::string failed = "PDF signing failed: ";
  const std::string unlock = failed + "Could not unlock PKCS#12 certificate (check file and password)";
  for (const Case& c : {Case{"ada.p12", "wrong", pdf, unlock}, Case{"ada.p12", std::nullopt, pdf, unlock},
                        Case{"missing.p12", "s3cret", pdf, failed + "Cannot read the certificate file: No such file or directory"},
                        Case{"text.p12", "s3cret", pdf, failed + "The file is not a PKCS#12 certificate"},
                        Case{"nokey.p12", "s3cret", pdf, failed + "The certificate file holds no private key"},
                        Case{"stalled.p12", "s3cret", pdf, failed + "The certificate path does not name a file"},
                        Case{"", "s3cret", pdf, failed + "The certificate path does not name a file"},
                        // A space before the hyphen passes the path check: it is a file name.
                        Case{" -in", "s3cret", pdf, failed + "Cannot read the certificate file: No such file or directory"},
                        Case{"-in", "s3cret", pdf, failed + "Invalid certificate path"},
                        Case{"ada.p12", "s3cret", rewritten(pdf, {.user_password = "", .fill_forms = false}),
                             failed + "the file's owner does not allow signing it"},
                        // The password the viewer took never reaches the back end: that is what stops it.
                        Case{"ada.p12", "s3cret", rewritten(pdf, {.user_password = "open"}),
                             failed + "the file is encrypted and needs a password"},
                        Case{"ada.p12", "s3cret", "%PDF-1.7\n", failed + "the file cannot be read as PDF ("}}) {
    PdfSignRequest r = request(c.file, c.password);
    // The case with the empty name stands for the directory itself, not for an empty path.
    if (c.file.empty()) r.p12_path = dir_->string();
    auto sealed = sign_pdf_bytes(c.pdf, r);
    ASSERT_FALSE(sealed.ok()) << c.file;
    // Compares only the start of the message, because the last case ends at an open bracket and
    // the detail after it is left free.
    EXPECT_EQ(sealed.error().message().substr(0, c.message.size()), c.message) << c.file;
  }
}

// One way of altering a signed file, with what the verifier must then report. A null subject means
// that none may be shown.
struct Change {
  const char* name;
  std::function<std::string(const std::string& signed_file)> apply;
  bool verified;
  // The subject shown: that of the certificate in a signature that holds, never the line's.
  const char* subject;
};

constexpr const char* kAda = "CN = Ada Lovelace, O = Velmora Test";

class SignedThenChanged : public Certificate, public ::testing::WithParamInterface<Change> {};

// The seal holds only while the digest and the signature both do.
TEST_P(SignedThenChanged, ChecksDigestAndSignature) {
  auto sealed = sign_pdf_bytes(minimal_pdf(2), request("ada.p12"));
  ASSERT_TRUE(sealed.ok()) << sealed.error().message();
  const auto found = verify_pdf_signatures(GetParam().apply(sealed.value().bytes));
  // Whatever was changed, the seal must still be found and reported, not dropped.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].verified, GetParam().verified);
  // A std::string cannot be made from a null pointer, so null is turned into an empty optional
  // first.
  const auto subject = GetParam().subject ? std::optional<std::string>(GetParam().subject) : std::nullopt;
  EXPECT_EQ(found[0].certificate_subject, subject);
}

// Changes the last occurrence only, and returns the text as it was when there is none. The cases
// that alter a signed file in place swap texts of equal length, such as "(Onay)" and "(Ret!)", so
// the offsets in the file stay right.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
  const std::size_t at = s.rfind(from);
  return at == std::string::npos ? s : s.replace(at, from.size(), to);
}

PdfAnnotation note() {
  PdfAnnotation a;
  a.id = "n";
  a.kind = velmora_model::pdf::PdfAnnotationKind::stickyNote;
  a.width_norm = a.height_norm = 0.2;
  a.text = "later";
  return a;
}

// Saving annotations afterwards leaves the seal verified. Damage to the signed bytes or to the
// signature loses both the verdict and the subject, while a later content update loses the verdict
// but keeps the subject.
INSTANTIATE_TEST_SUITE_P(
    Changes, SignedThenChanged,
    ::testing::Values(
        Change{"unchanged", [](const std::string& s) { return s; }, true, kAda},
        Change{"annotations_saved_after", [](const std::string& s) { return embed_pdf_annotations(s, {note()}).value(); }, true, kAda},
        Change{"signed_reason_changed", [](const std::string& s) { return replaced(s, "(Onay)", "(Ret!)"); }, false, nullptr},
        Change{"signature_byte_changed",
               [](const std::string& s) {
                 std::string t = s;
                 // Searching from /ByteRange on finds the signature's own /Contents. The text
                 // "/Contents <" is 11 characters long, so 40 from its start lies among the hex
                 // digits.
                 const std::size_t hole = t.find("/Contents <", t.find("/ByteRange")) + 40;
                 // One hex digit is swapped for another, so the string still parses and keeps its
                 // length; only the signature's value differs.
                 t[hole] = t[hole] == '0' ? '1' : '0';
                 return t;
               },
               false, nullptr},
        Change{"signature_value_taken_away", [](const std::string& s) { return replaced(s, " /V ", " /X "); }, false, nullptr},
        // The signature still holds for what it covers; the seal does not for the file.
        Change{"content_changed_after",
               [](const std::string& s) { return updated(s, {{5, stream_body("BT /F1 18 Tf 40 100 Td (Other) Tj ET")}}); },
               false, kAda}),
    [](const auto& info) { return std::string(info.param.name); });

// A seal line copied to the file's end under another subject: its signature holds, but it is
// Ada's; the copy is not verified and shows her subject, not the line's.
TEST_F(Certificate, LineNamingAnotherSubjectIsNotVerified) {
  auto sealed = sign_pdf_bytes(minimal_pdf(1), request("ada.p12"));
  ASSERT_TRUE(sealed.ok()) << sealed.error().message();
  const std::string& bytes = sealed.value().bytes;
  const std::size_t at = bytes.rfind(kSealMarker);
  ASSERT_NE(at, std::string::npos);
  // The + 1 takes the newline along, so the copy is a complete line of its own.
  const std::string line = bytes.substr(at, bytes.find('\n', at) + 1 - at);
  // The quotes belong to the replaced text, so the second case puts a bare null there: a line
  // naming no subject must fail as well.
  for (const char* other : {"\"CN = Grace Hopper\"", "null"}) {
    const auto found = verify_pdf_signatures(bytes + replaced(line, "\"CN = Ada Lovelace, O = Velmora Test\"", other));
    // The original seal comes first and stays verified despite the line added after it; the copy
    // comes second.
    ASSERT_EQ(found.size(), 2u) << other;
    EXPECT_TRUE(found[0].verified) << other;
    EXPECT_FALSE(found[1].verified) << other;
    for (const auto& f : found) EXPECT_EQ(f.certificate_subject, std::optional<std::string>(kAda)) << other;
  }
}

// A line that claims a certificate signature with the right digest but no signature field (as
// anyone can append, and as seals of certificates once were) is not verified, and says why.
TEST_F(Certificate, CertificateClaimWithoutAFieldIsNotVerified) {
  // A request without a certificate path gives a plain seal. Renaming its algorithm is the single
  // change, so the digest stays right and the missing signature is what must be noticed.
  auto plain = sign_pdf_bytes(minimal_pdf(1), PdfSignRequest{});
  ASSERT_TRUE(plain.ok());
  const std::string claimed = replaced(plain.value().bytes, "\"SHA-256 / Velmora Seal\"", "\"PKCS#12 X.509 + SHA-256\"");
  auto found = verify_pdf_signatures(claimed);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].algorithm, "PKCS#12 X.509 + SHA-256");
  EXPECT_FALSE(found[0].verified);
  EXPECT_EQ(found[0].note, velmora_model::pdf::PdfSealNote::certificateSignatureMissing);
  // The untouched plain seal carries no note, so the note comes from the claim and not from the
  // lack of a field.
  EXPECT_EQ(verify_pdf_signatures(plain.value().bytes).at(0).note, std::nullopt);
}

}  // namespace
}  // namespace velmora_pdf::sign
