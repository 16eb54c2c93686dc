// A PKCS#12 certificate file opened with its password: the private key, its certificate and the
// chain that came with it, for signing.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <string_view>

#include "velmora/pdf/pdf_error.h"

namespace velmora_pdf::sign::detail {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct ChainFree {
  void operator()(STACK_OF(X509) * chain) const { sk_X509_pop_free(chain, X509_free); }
};

struct Credentials {
  std::unique_ptr<EVP_PKEY, KeyFree> key;
  std::unique_ptr<X509, CertFree> certificate;
  std::unique_ptr<STACK_OF(X509), ChainFree> chain;  // may be empty, never null
  // The certificate's subject on one line ("CN = Ada, O = Example"), letters as UTF-8.
  std::string subject;
};

// The certificate's subject on one line, as Credentials::subject holds it.
std::string one_line_subject(X509* certificate);

// Reads the file at `path` (a regular file of at most 16 MiB) and unlocks it. Certificates whose
// contents are encrypted with the older ciphers (RC2, as older tools wrote them) open too. Fails
// with Signing: "Cannot read the certificate file: {system message}", "The certificate path does
// not name a file", "The certificate file is too large", "The file is not a PKCS#12
// certificate", "Could not unlock PKCS#12 certificate (check file and password)", "The
// certificate file holds no certificate", "The certificate file holds no private key" or "The
// private key does not belong to the certificate".
PdfResult<Credentials> open_pkcs12(const std::string& path, std::string_view password);

}  // namespace velmora_pdf::sign::detail
