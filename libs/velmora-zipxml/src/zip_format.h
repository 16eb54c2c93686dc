// Record signatures and little-endian field access of the ZIP format, shared by the reader
// and the writer. Readers check bounds before every access; `ByteReader` never reads past
// the end of its view.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora_zipxml::detail {

inline constexpr std::uint32_t kLocalHeaderSig = 0x04034b50;
inline constexpr std::uint32_t kCentralHeaderSig = 0x02014b50;
inline constexpr std::uint32_t kEndOfDirectorySig = 0x06054b50;
inline constexpr std::uint32_t kZip64EndOfDirectorySig = 0x06064b50;
inline constexpr std::uint32_t kZip64LocatorSig = 0x07064b50;

inline constexpr std::uint64_t kLocalHeaderSize = 30;
inline constexpr std::uint64_t kCentralHeaderSize = 46;
inline constexpr std::uint64_t kEndOfDirectorySize = 22;
inline constexpr std::uint64_t kZip64LocatorSize = 20;
inline constexpr std::uint64_t kZip64EndOfDirectorySize = 56;

inline constexpr std::uint16_t kFlagEncrypted = 0x0001;
inline constexpr std::uint16_t kFlagUtf8 = 0x0800;
inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflate = 8;

inline constexpr std::uint16_t kExtraZip64 = 0x0001;
inline constexpr std::uint16_t kExtraUnicodePath = 0x7075;

// Reads little-endian fields from a bounded view; every read past the end yields false.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes, std::uint64_t pos = 0) : bytes_(bytes), pos_(pos) {}

  bool has(std::uint64_t n) const { return pos_ <= bytes_.size() && n <= bytes_.size() - pos_; }
  std::uint64_t pos() const { return pos_; }
  std::uint64_t remaining() const { return pos_ <= bytes_.size() ? bytes_.size() - pos_ : 0; }

  bool u16(std::uint16_t& v) { return read(v, 2); }
  bool u32(std::uint32_t& v) { return read(v, 4); }
  bool u64(std::uint64_t& v) { return read(v, 8); }
  bool skip(std::uint64_t n) {
    if (!has(n)) return false;
    pos_ += n;
    return true;
  }
  bool take(std::uint64_t n, std::string_view& out) {
    if (!has(n)) return false;
    out = bytes_.substr(pos_, n);
    pos_ += n;
    return true;
  }

 private:
  template <class T>
  bool read(T& v, unsigned n) {
    if (!has(n)) return false;
    T r = 0;
    for (unsigned i = 0; i < n; ++i) {
      r |= static_cast<T>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
    }
    v = r;
    pos_ += n;
    return true;
  }

  std::string_view bytes_;
  std::uint64_t pos_;
};

inline void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
inline void patch32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// CRC-32 of the ZIP format (zlib's).
std::uint32_t crc32_of(std::string_view bytes);

}  // namespace velmora_zipxml::detail
