#include "cms.h"

#include <openssl/cms.h>
#include <openssl/err.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "openssl_thread.h"
#include <openssl/x509v3.h>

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

std::optional<DetachedSigner> read_detached(std::string_view der, const std::vector<std::string_view>& parts) {
  DetachedSigner out;
  out.holds = verify_detached(der, parts).has_value();
  ThreadStateRelease release;
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  Cms cms(d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(der.size())), CMS_ContentInfo_free);
  if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed || CMS_set1_signers_certs(cms.get(), nullptr, 0) < 0) {
    ERR_clear_error();
    return std::nullopt;
  }
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms.get());
  X509* certificate = nullptr;
  if (signers && sk_CMS_SignerInfo_num(signers) > 0)
    CMS_SignerInfo_get0_algs(sk_CMS_SignerInfo_value(signers, 0), nullptr, &certificate, nullptr, nullptr);
  if (!certificate) {
    ERR_clear_error();
    return std::nullopt;
  }
  out.subject = one_line_subject(certificate);
  X509_NAME* name = X509_get_subject_name(certificate);
  const int at = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
  unsigned char* utf8 = nullptr;
  const int length = at >= 0 ? ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, at))) : -1;
  if (length > 0) out.common_name.assign(reinterpret_cast<char*>(utf8), static_cast<std::size_t>(length));
  OPENSSL_free(utf8);

  auto* when = static_cast<ASN1_TYPE*>(nullptr);
  const int time_at = CMS_signed_get_attr_by_NID(sk_CMS_SignerInfo_value(signers, 0), NID_pkcs9_signingTime, -1);
  if (time_at >= 0) {
    X509_ATTRIBUTE* attribute = CMS_signed_get_attr(sk_CMS_SignerInfo_value(signers, 0), time_at);
    when = X509_ATTRIBUTE_get0_type(attribute, 0);
  }
  struct tm tm {};
  if (when && (when->type == V_ASN1_UTCTIME || when->type == V_ASN1_GENERALIZEDTIME)) {
    ASN1_TIME* time = when->type == V_ASN1_UTCTIME ? reinterpret_cast<ASN1_TIME*>(when->value.utctime)
                                                   : reinterpret_cast<ASN1_TIME*>(when->value.generalizedtime);
    if (ASN1_TIME_to_tm(time, &tm) == 1) {
      char text[80];
      std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                    tm.tm_hour, tm.tm_min, tm.tm_sec);
      out.signing_time = text;
    }
  }

  // Trust is judged as a reader would: the certificates the signature carries may fill the
  // chain, only the system's store may end it.
  std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(), X509_STORE_free);
  std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> context(X509_STORE_CTX_new(), X509_STORE_CTX_free);
  STACK_OF(X509)* carried = CMS_get1_certs(cms.get());
  if (store && context && X509_STORE_set_default_paths(store.get()) == 1 &&
      X509_STORE_CTX_init(context.get(), store.get(), certificate, carried) == 1) {
    X509_STORE_CTX_set_purpose(context.get(), X509_PURPOSE_ANY);
    out.trusted = X509_verify_cert(context.get()) == 1;
  }
  sk_X509_pop_free(carried, X509_free);

  // The parts are hashed where they lie: a large file is not copied for its digest.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_size = 0;
  bool hashed = ctx && EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) == 1;
  for (std::string_view part : parts) hashed = hashed && EVP_DigestUpdate(ctx.get(), part.data(), part.size()) == 1;
  if (hashed && EVP_DigestFinal_ex(ctx.get(), digest, &digest_size) == 1) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (unsigned int i = 0; i < digest_size; ++i) {
      out.sha256_hex.push_back(kHex[digest[i] >> 4]);
      out.sha256_hex.push_back(kHex[digest[i] & 15]);
    }
  }
  ERR_clear_error();
  return out;
}

}  // namespace velmora_pdf::sign::detail
