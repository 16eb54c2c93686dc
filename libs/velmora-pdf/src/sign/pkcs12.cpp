#include "pkcs12.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>

#include <cerrno>
#include <cstring>

#include "openssl_thread.h"

namespace velmora_pdf::sign::detail {
namespace {

constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

std::string system_message(int error) { return std::strerror(error); }

// Many certificate files keep their certificates under RC2, which libcrypto offers only in its
// legacy provider; the default provider must then be named as well to stay available. Both stay
// loaded while the process runs (with none left, every later digest and signature would fail) and
// are unloaded as it ends, before libcrypto's own clean-up, which frees only providers nobody holds.
class LegacyCiphers {
 public:
  LegacyCiphers()
      : legacy_(OSSL_PROVIDER_try_load(nullptr, "legacy", 1)), fallback_(OSSL_PROVIDER_try_load(nullptr, "default", 1)) {}
  LegacyCiphers(const LegacyCiphers&) = delete;
  LegacyCiphers& operator=(const LegacyCiphers&) = delete;
  ~LegacyCiphers() {
    if (fallback_ != nullptr) OSSL_PROVIDER_unload(fallback_);
    if (legacy_ != nullptr) OSSL_PROVIDER_unload(legacy_);
  }

 private:
  OSSL_PROVIDER* legacy_;
  OSSL_PROVIDER* fallback_;
};

void load_legacy_ciphers() {
  // Made after libcrypto has set up its clean-up at exit, so it is undone before that runs.
  static const LegacyCiphers loaded;
}

// The file's bytes. A FIFO or a device would block or never end: only regular files are read.
PdfResult<std::string> read_certificate_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return PdfError::signing("Cannot read the certificate file: " + system_message(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return PdfError::signing("Cannot read the certificate file: " + system_message(errno));
  if (!S_ISREG(info.st_mode)) return PdfError::signing("The certificate path does not name a file");
  if (static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) return PdfError::signing("The certificate file is too large");
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return PdfError::signing("Cannot read the certificate file: " + system_message(errno));
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > kMaxFileBytes) return PdfError::signing("The certificate file is too large");
  }
  return bytes;
}


}  // namespace

std::string one_line_subject(X509* certificate) {
  std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), BIO_free);
  if (!out) return {};
  const unsigned long flags = (XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB) | ASN1_STRFLGS_UTF8_CONVERT;
  X509_NAME_print_ex(out.get(), X509_get_subject_name(certificate), 0, flags);
  char* data = nullptr;
  const long size = BIO_get_mem_data(out.get(), &data);
  return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

PdfResult<Credentials> open_pkcs12(const std::string& path, std::string_view password) {
  ThreadStateRelease release;
  auto bytes = read_certificate_file(path);
  if (!bytes.ok()) return bytes.error();
  load_legacy_ciphers();
  ERR_clear_error();

  const auto* p = reinterpret_cast<const unsigned char*>(bytes.value().data());
  std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(
      d2i_PKCS12(nullptr, &p, static_cast<long>(bytes.value().size())), PKCS12_free);
  if (!p12) {
    ERR_clear_error();
    return PdfError::signing("The file is not a PKCS#12 certificate");
  }
  // The integrity check is what tells a wrong password; files without one are left to the
  // decryption below.
  const std::string pass(password);
  if (PKCS12_mac_present(p12.get()) &&
      PKCS12_verify_mac(p12.get(), pass.c_str(), static_cast<int>(pass.size())) != 1 &&
      !(pass.empty() && PKCS12_verify_mac(p12.get(), nullptr, 0) == 1)) {
    ERR_clear_error();
    return PdfError::signing("Could not unlock PKCS#12 certificate (check file and password)");
  }
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  STACK_OF(X509)* chain = nullptr;
  if (PKCS12_parse(p12.get(), pass.c_str(), &key, &certificate, &chain) != 1) {
    ERR_clear_error();
    return PdfError::signing("Could not unlock PKCS#12 certificate (check file and password)");
  }
  Credentials out;
  out.key.reset(key);
  out.certificate.reset(certificate);
  out.chain.reset(chain ? chain : sk_X509_new_null());
  if (!out.key) return PdfError::signing("The certificate file holds no private key");
  if (!out.certificate) return PdfError::signing("The certificate file holds no certificate");
  if (X509_check_private_key(out.certificate.get(), out.key.get()) != 1) {
    ERR_clear_error();
    return PdfError::signing("The private key does not belong to the certificate");
  }
  out.subject = one_line_subject(out.certificate.get());
  return out;
}

}  // namespace velmora_pdf::sign::detail
