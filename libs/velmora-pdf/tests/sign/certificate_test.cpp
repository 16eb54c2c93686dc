// Seals with a PKCS#12 certificate: the subject comes from "openssl", which the tests also use
// to make a certificate at run time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "sign/openssl_subject.h"
#include "velmora/pdf/sign/sign.h"

namespace velmora_pdf::sign {
namespace {

namespace fs = std::filesystem;

class Certificate : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new fs::path(fs::temp_directory_path() / ("velmora-p12-" + std::to_string(::getpid())));
    fs::create_directories(*dir_);
    std::string d = dir_->string();
    std::string make =
        "cd '" + d + "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem "
        "-days 2 -subj '/CN=Ada Lovelace/O=Velmora Test' >/dev/null 2>&1 && openssl pkcs12 -export "
        "-inkey key.pem -in cert.pem -out ada.p12 -passout pass:s3cret >/dev/null 2>&1";
    made_ = std::system(make.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir_);
    delete dir_;
  }
  void SetUp() override {
    if (!made_) GTEST_SKIP() << "openssl could not make a test certificate";
  }

  static PdfSignRequest request(std::string path, std::optional<std::string> password) {
    PdfSignRequest r;
    r.signer_name = "Ada";
    r.certificate_label = "ignored label";
    r.p12_path = std::move(path);
    r.p12_password = std::move(password);
    return r;
  }
  static std::string p12() { return (*dir_ / "ada.p12").string(); }

  static fs::path* dir_;
  static bool made_;
};

fs::path* Certificate::dir_ = nullptr;
bool Certificate::made_ = false;

TEST_F(Certificate, SubjectOfTheCertificate) {
  auto sealed = sign_pdf_bytes("%PDF-1.7\n", request(p12(), "s3cret"));
  ASSERT_TRUE(sealed.ok()) << sealed.error().message();
  EXPECT_EQ(sealed.value().signature.algorithm, "PKCS#12 X.509 + SHA-256");
  EXPECT_EQ(sealed.value().signature.certificate_subject, "CN = Ada Lovelace, O = Velmora Test");
  auto found = verify_pdf_signatures(sealed.value().bytes);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], sealed.value().signature);
}

TEST_F(Certificate, RefusalsAreSealFailures) {
  struct Case {
    std::string path;
    std::optional<std::string> password;
    std::string message;
  };
  const std::string unlock = "PDF signing failed: Could not unlock PKCS#12 certificate (check file and password)";
  for (const Case& c : {Case{p12(), "wrong", unlock}, Case{p12(), std::nullopt, unlock},
                        Case{(*dir_ / "missing.p12").string(), "s3cret", unlock},
                        // A space before the hyphen passes the path check and reaches openssl.
                        Case{" -in", "s3cret", unlock},
                        Case{"-in", "s3cret", "PDF signing failed: Invalid certificate path"}}) {
    auto sealed = sign_pdf_bytes("%PDF-1.7\n", request(c.path, c.password));
    ASSERT_FALSE(sealed.ok()) << c.path;
    EXPECT_EQ(sealed.error().message(), c.message) << c.path;
  }
}

TEST_F(Certificate, StalledReadIsCutShort) {
  fs::path fifo = *dir_ / "stalled.p12";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto started = std::chrono::steady_clock::now();
  auto sealed = sign_pdf_bytes("%PDF-1.7\n", request(fifo.string(), "x"), SealOptions{std::chrono::milliseconds(300)});
  ASSERT_FALSE(sealed.ok());
  EXPECT_EQ(sealed.error().message(), "PDF signing failed: OpenSSL did not finish within 1 second");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST_F(Certificate, MissingProgram) {
  std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", dir_->c_str(), 1);
  auto sealed = sign_pdf_bytes("%PDF-1.7\n", request(p12(), "s3cret"));
  ::setenv("PATH", old_path.c_str(), 1);
  ASSERT_FALSE(sealed.ok());
  EXPECT_EQ(sealed.error().message(), "PDF signing failed: OpenSSL unavailable: No such file or directory");
}

TEST(CertificateOutput, FirstSubjectLine) {
  struct Case {
    std::string output;
    std::string subject;
  };
  for (const Case& c : {Case{"Bag Attributes\n  subject=  CN = A  \nsubject=CN = B\n", "  CN = A  "},
                        Case{"subject=subject=CN = C\r\n", "CN = C"},
                        Case{"issuer=CN = D\n", "Verified PKCS#12 Certificate"},
                        Case{"", "Verified PKCS#12 Certificate"},
                        Case{"x subject=CN = E\n\tsubject=CN = \xFF\n", "CN = \xEF\xBF\xBD"},
                        Case{"subject=CN = F\r", "CN = F\r"}}) {
    EXPECT_EQ(detail::subject_from_output(c.output), c.subject) << c.output;
  }
}

}  // namespace
}  // namespace velmora_pdf::sign
