#include "qpdf_io/update_encryption.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <array>
#include <memory>
#include <stdexcept>

namespace velmora_pdf::update {
namespace {

using Method = UpdateEncryption::Method;

std::optional<Method> method_of(QPDF::encryption_method_e m) {
  switch (m) {
    case QPDF::e_none: return Method::none;
    case QPDF::e_rc4: return Method::rc4;
    case QPDF::e_aes: return Method::aes128;
    case QPDF::e_aesv3: return Method::aes256;
    default: return std::nullopt;
  }
}

// OpenSSL 3 keeps RC4 in its legacy provider, which need not be there.
std::string rc4(std::string_view key, std::string_view data) {
  std::array<unsigned char, 256> s{};
  for (int i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
    std::swap(s[i], s[j]);
  }
  std::string out(data.size(), '\0');
  for (std::size_t n = 0, i = 0, j = 0; n < data.size(); ++n) {
    i = (i + 1) & 0xFF;
    j = (j + s[i]) & 0xFF;
    std::swap(s[i], s[j]);
    out[n] = static_cast<char>(static_cast<unsigned char>(data[n]) ^ s[(s[i] + s[j]) & 0xFF]);
  }
  return out;
}

std::string aes_cbc(std::string_view key, std::string_view data) {
  std::array<unsigned char, 16> iv{};
  if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1) throw std::runtime_error("no random bytes for the IV");
  const EVP_CIPHER* cipher = key.size() == 32 ? EVP_aes_256_cbc() : EVP_aes_128_cbc();
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::string out(iv.size() + data.size() + 16, '\0');
  std::copy(iv.begin(), iv.end(), out.begin());
  auto* at = reinterpret_cast<unsigned char*>(out.data()) + iv.size();
  const auto* plain = reinterpret_cast<const unsigned char*>(data.data());
  int written = 0;
  int last = 0;
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.data()), iv.data()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), at, &written, plain, static_cast<int>(data.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), at + written, &last) != 1) {
    throw std::runtime_error("AES encryption failed");
  }
  out.resize(iv.size() + static_cast<std::size_t>(written + last));
  return out;
}

std::string hex_string(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "<";
  for (char c : bytes) {
    out.push_back(kDigits[(static_cast<unsigned char>(c) >> 4) & 0xF]);
    out.push_back(kDigits[static_cast<unsigned char>(c) & 0xF]);
  }
  out.push_back('>');
  return out;
}

}  // namespace

FileEncryption encryption_of(QPDF& pdf) {
  int r = 0, p = 0, v = 0;
  QPDF::encryption_method_e streams = QPDF::e_none, strings = QPDF::e_none, files = QPDF::e_none;
  if (!pdf.isEncrypted(r, p, v, streams, strings, files)) return {};
  // Before crypt filters (V 4) everything is RC4, whatever qpdf reports for the filters.
  const auto string_method = v < 4 ? Method::rc4 : method_of(strings);
  const auto stream_method = v < 4 ? Method::rc4 : method_of(streams);
  if (!string_method || !stream_method) return {std::nullopt, false};
  return {UpdateEncryption(pdf.getEncryptionKey(), v, r, *string_method, *stream_method), true};
}

UpdateEncryption::UpdateEncryption(std::string key, int v, int r, Method strings, Method streams)
    : key_(std::move(key)), v_(v), r_(r), strings_(strings), streams_(streams) {}

std::string UpdateEncryption::encrypt(std::uint32_t number, std::uint16_t generation, Method method,
                                      std::string_view data) const {
  if (method == Method::none) return std::string(data);
  const bool aes = method == Method::aes128 || method == Method::aes256;
  const std::string key = QPDF::compute_data_key(key_, static_cast<int>(number), generation, aes, v_, r_);
  return aes ? aes_cbc(key, data) : rc4(key, data);
}

std::string UpdateEncryption::encrypt_body(std::uint32_t number, std::uint16_t generation, std::string_view body,
                                           bool signature_value) const {
  auto input = std::make_shared<BufferInputSource>("update", std::string(body));
  QPDFTokenizer tokenizer;
  std::string out;
  out.reserve(body.size() + 64);
  std::size_t copied = 0;
  int depth = 0;
  bool length_key = false;
  bool contents_key = false;
  // Where the stream's /Length value stands in `out`.
  std::optional<std::pair<std::size_t, std::size_t>> length_at;
  std::optional<std::size_t> stream_keyword_end;
  for (;;) {
    const QPDFTokenizer::Token token = tokenizer.readToken(input, "update", true);
    const auto type = token.getType();
    if (type == QPDFTokenizer::tt_eof || type == QPDFTokenizer::tt_bad) break;
    const auto start = static_cast<std::size_t>(input->getLastOffset());
    const auto end = static_cast<std::size_t>(input->tell());
    if (type == QPDFTokenizer::tt_dict_open) ++depth;
    if (type == QPDFTokenizer::tt_dict_close) --depth;
    if (type == QPDFTokenizer::tt_string && !(signature_value && contents_key)) {
      out.append(body.substr(copied, start - copied));
      out += hex_string(encrypt(number, generation, strings_, token.getValue()));
      copied = end;
    } else if (type == QPDFTokenizer::tt_integer && length_key) {
      out.append(body.substr(copied, start - copied));
      length_at = std::pair{out.size(), end - start};
      out.append(body.substr(start, end - start));
      copied = end;
    } else if (token.isWord("stream") && depth == 0) {
      stream_keyword_end = end;
      break;
    }
    length_key = depth == 1 && type == QPDFTokenizer::tt_name && token.getValue() == "/Length";
    contents_key = depth == 1 && type == QPDFTokenizer::tt_name && token.getValue() == "/Contents";
  }
  if (!stream_keyword_end) {
    out.append(body.substr(copied));
    return out;
  }
  // "stream", an end of line, the data, a line feed and "endstream".
  std::size_t data_from = *stream_keyword_end;
  if (data_from < body.size() && body[data_from] == '\r') ++data_from;
  if (data_from < body.size() && body[data_from] == '\n') ++data_from;
  const std::size_t data_to = body.rfind("\nendstream");
  if (data_to == std::string_view::npos || data_to < data_from || !length_at)
    throw std::runtime_error("a stream of the update has no data or no length");
  out.append(body.substr(copied, data_from - copied));
  const std::string data = encrypt(number, generation, streams_, body.substr(data_from, data_to - data_from));
  out.replace(length_at->first, length_at->second, std::to_string(data.size()));
  out += data;
  out.append(body.substr(data_to));
  return out;
}

}  // namespace velmora_pdf::update
