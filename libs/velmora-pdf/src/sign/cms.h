// Detached CMS signatures over parts of a file, as PDF signatures hold them: SHA-256, signed
// attributes, the signer's certificate and chain inside.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pkcs12.h"
#include "velmora/pdf/pdf_error.h"

namespace velmora_pdf::sign::detail {

// The DER of a detached SignedData over the concatenation of `parts` (read in place). Fails
// with Signing when libcrypto cannot sign with the key.
PdfResult<std::string> sign_detached(const Credentials& credentials, const std::vector<std::string_view>& parts);

// An upper bound of what sign_detached gives for these credentials, in bytes.
std::size_t signature_size_bound(const Credentials& credentials);

// When `der` is a SignedData whose signers signed exactly the concatenation of `parts` (the
// message digest among each one's signed attributes is that of the parts, and the signature over
// those attributes holds with the signer's certificate it carries): the first signer's
// certificate subject, as one_line_subject gives it; none otherwise. Trust and validity dates of
// the certificate are not judged (readers report those themselves). Never fails.
std::optional<std::string> verify_detached(std::string_view der, const std::vector<std::string_view>& parts);

// What a signature another program made says of its signer: read whether or not it holds.
struct DetachedSigner {
  bool holds = false;         // as verify_detached judges it
  std::string subject;        // as one_line_subject gives it
  std::string common_name;    // empty when the subject has none
  std::string signing_time;   // ISO 8601 UTC from the signed attributes, or empty
  bool trusted = false;       // the certificate chains to an authority of the system's store
  std::string sha256_hex;     // of the signed parts
};

// None when `der` is no SignedData with a signer certificate. Never fails.
std::optional<DetachedSigner> read_detached(std::string_view der, const std::vector<std::string_view>& parts);

}  // namespace velmora_pdf::sign::detail
