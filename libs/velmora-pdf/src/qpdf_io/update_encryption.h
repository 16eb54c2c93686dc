// The objects of an update to an encrypted file, encrypted as the file's own are: readers decrypt
// every string and stream with the file's key, so plain text in an update reads as noise to them.
#pragma once

#include <qpdf/QPDF.hh>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora_pdf::update {

class UpdateEncryption {
 public:
  enum class Method : std::uint8_t { none, rc4, aes128, aes256 };

  UpdateEncryption(std::string key, int v, int r, Method strings, Method streams);

  // `body` (a dictionary, an array or a stream as the update writes it) with each string and the
  // stream's data encrypted for object `number` `generation`, the stream's /Length with them. A
  // signature value keeps its /Contents plain: the signature is read from the bytes as they are.
  std::string encrypt_body(std::uint32_t number, std::uint16_t generation, std::string_view body,
                           bool signature_value = false) const;

  // The bytes encrypted with the object's key by `method`; AES puts a fresh IV in front.
  std::string encrypt(std::uint32_t number, std::uint16_t generation, Method method, std::string_view data) const;

 private:
  std::string key_;
  int v_ = 0;
  int r_ = 0;
  Method strings_ = Method::none;
  Method streams_ = Method::none;
};

struct FileEncryption {
  std::optional<UpdateEncryption> encryption;
  bool writable = true;
};

// Nothing for a file that is not encrypted or whose method this cannot write (a crypt filter of
// its own, an unknown handler); `writable` says which.
FileEncryption encryption_of(QPDF& pdf);

}  // namespace velmora_pdf::update
