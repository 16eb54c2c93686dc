#include "cms.h"

#include <openssl/cms.h>
#include <openssl/err.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "openssl_thread.h"

namespace velmora_pdf::sign::detail {
namespace {

using Cms = std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)>;

std::size_t der_size(X509* certificate) {
  const int n = i2d_X509(certificate, nullptr);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool write_all(BIO* bio, std::string_view part) {
  while (!part.empty()) {
    const int chunk = static_cast<int>(std::min<std::size_t>(part.size(), INT_MAX / 2));
    const int n = BIO_write(bio, part.data(), chunk);
    if (n <= 0) return false;
    part.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::size_t signature_size_bound(const Credentials& credentials) {
  std::size_t size = der_size(credentials.certificate.get());
  for (int i = 0; i < sk_X509_num(credentials.chain.get()); ++i) size += der_size(sk_X509_value(credentials.chain.get(), i));
  const int key = EVP_PKEY_get_size(credentials.key.get());
  // Algorithm identifiers, the signed attributes, the issuer and serial number, DER framing.
  return size + static_cast<std::size_t>(key > 0 ? key : 1024) + 4096;
}

PdfResult<std::string> sign_detached(const Credentials& credentials, const std::vector<std::string_view>& parts) {
  ThreadStateRelease release;
  const unsigned int flags = CMS_DETACHED | CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP;
  Cms cms(CMS_sign(nullptr, nullptr, credentials.chain.get(), nullptr, flags), CMS_ContentInfo_free);
  auto failed = [] {
    ERR_clear_error();
    return PdfError::signing("The certificate's key could not sign");
  };
  if (!cms || !CMS_add1_signer(cms.get(), credentials.certificate.get(), credentials.key.get(), EVP_sha256(), flags))
    return failed();
  // The parts go through the signature's digest where they lie.
  BIO* data = CMS_dataInit(cms.get(), nullptr);
  if (!data) return failed();
  bool written = true;
  for (std::string_view part : parts) written = written && write_all(data, part);
  const bool finished = written && BIO_flush(data) == 1 && CMS_dataFinal(cms.get(), data) == 1;
  BIO_free_all(data);
  if (!finished) return failed();
  const int size = i2d_CMS_ContentInfo(cms.get(), nullptr);
  if (size <= 0) return failed();
  std::string der(static_cast<std::size_t>(size), '\0');
  auto* out = reinterpret_cast<unsigned char*>(der.data());
  i2d_CMS_ContentInfo(cms.get(), &out);
  return der;
}

std::optional<std::string> verify_detached(std::string_view der, const std::vector<std::string_view>& parts) {
  ThreadStateRelease release;
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  Cms cms(d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(der.size())), CMS_ContentInfo_free);
  bool valid = false;
  std::string subject;
  if (cms && OBJ_obj2nid(CMS_get0_type(cms.get())) == NID_pkcs7_signed &&
      CMS_set1_signers_certs(cms.get(), nullptr, 0) >= 0) {
    STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms.get());
    valid = signers && sk_CMS_SignerInfo_num(signers) > 0;
    for (int i = 0; valid && i < sk_CMS_SignerInfo_num(signers); ++i) {
      CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(signers, i);
      X509* certificate = nullptr;
      X509_ALGOR* digest_algorithm = nullptr;
      CMS_SignerInfo_get0_algs(signer, nullptr, &certificate, &digest_algorithm, nullptr);
      const EVP_MD* md = digest_algorithm ? EVP_get_digestbyobj(digest_algorithm->algorithm) : nullptr;
      auto* stated = static_cast<ASN1_OCTET_STRING*>(CMS_signed_get0_data_by_OBJ(
          signer, OBJ_nid2obj(NID_pkcs9_messageDigest), -3, V_ASN1_OCTET_STRING));
      if (!certificate || !md || !stated) {
        valid = false;
        break;
      }
      if (i == 0) subject = one_line_subject(certificate);
      std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
      unsigned char digest[EVP_MAX_MD_SIZE];
      unsigned int digest_size = 0;
      bool hashed = ctx && EVP_DigestInit_ex(ctx.get(), md, nullptr) == 1;
      for (std::string_view part : parts) hashed = hashed && EVP_DigestUpdate(ctx.get(), part.data(), part.size()) == 1;
      hashed = hashed && EVP_DigestFinal_ex(ctx.get(), digest, &digest_size) == 1;
      valid = hashed && static_cast<unsigned int>(ASN1_STRING_length(stated)) == digest_size &&
              std::memcmp(ASN1_STRING_get0_data(stated), digest, digest_size) == 0 &&
              CMS_SignerInfo_verify(signer) == 1;
    }
  }
  ERR_clear_error();
  if (!valid) return std::nullopt;
  return subject;
}

}  // namespace velmora_pdf::sign::detail
