#include "velmora/json/base64.h"

#include <array>
#include <cstring>

namespace velmora_json {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;
constexpr char kPad = '=';

constexpr std::array<std::uint8_t, 256> make_table() {
  std::array<std::uint8_t, 256> t{};
  for (auto& v : t) v = kInvalid;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  return t;
}
constexpr auto kTable = make_table();

std::string invalid_symbol(std::size_t offset, unsigned char byte) {
  return "Invalid symbol " + std::to_string(byte) + ", offset " + std::to_string(offset) + ".";
}

// The two characters of every 12-bit group, so that three bytes take two lookups.
constexpr std::array<char, 2 * 4096> make_pairs() {
  std::array<char, 2 * 4096> t{};
  for (int v = 0; v < 4096; ++v) {
    t[2 * v] = kAlphabet[v >> 6];
    t[2 * v + 1] = kAlphabet[v & 63];
  }
  return t;
}
constexpr auto kPairs = make_pairs();

// Writes the encoding of `in` at `o`, which has room for (size + 2) / 3 * 4 characters.
template <class Bytes>
void encode_into(const Bytes& in, char* o) {
  std::size_t i = 0;
  auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(in[k])); };
  for (; i + 3 <= in.size(); i += 3, o += 4) {
    std::uint32_t v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    std::memcpy(o, &kPairs[2 * (v >> 12)], 2);
    std::memcpy(o + 2, &kPairs[2 * (v & 4095)], 2);
  }
  std::size_t rest = in.size() - i;
  if (rest > 0) {
    std::uint32_t v = byte(i) << 16;
    if (rest == 2) v |= byte(i + 1) << 8;
    o[0] = kAlphabet[v >> 18];
    o[1] = kAlphabet[(v >> 12) & 63];
    o[2] = rest == 2 ? kAlphabet[(v >> 6) & 63] : kPad;
    o[3] = kPad;
  }
}

template <class Bytes>
std::string encode(const Bytes& in) {
  std::string out((in.size() + 2) / 3 * 4, '=');
  encode_into(in, out.data());
  return out;
}

}  // namespace

std::string base64_encode(std::string_view bytes) { return encode(bytes); }
std::string base64_encode(const std::vector<std::uint8_t>& bytes) { return encode(bytes); }

void base64_encode_append(std::string_view bytes, std::string& out) {
  // Through a small buffer, so that the output is written once rather than zeroed first.
  out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
  constexpr std::size_t kChunk = 3072;
  char buf[kChunk / 3 * 4];
  std::size_t i = 0;
  for (; i + kChunk <= bytes.size(); i += kChunk) {
    encode_into(bytes.substr(i, kChunk), buf);
    out.append(buf, sizeof buf);
  }
  const std::string_view rest = bytes.substr(i);
  encode_into(rest, buf);
  out.append(buf, (rest.size() + 2) / 3 * 4);
}

Result<std::string> base64_decode(std::string_view text) {
  const std::size_t n = text.size();
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const std::size_t rem = n % 4;
  // A single stray byte at the end (such as a line break) is reported as that byte.
  if (rem == 1 && at(n - 1) != kPad && kTable[at(n - 1)] == kInvalid)
    return Error(invalid_symbol(n - 1, at(n - 1)));
  // Every whole group except the last one, which may hold padding.
  std::size_t body = n - rem;
  body = rem == 0 ? (body >= 4 ? body - 4 : 0) : body;

  std::string out;
  out.reserve(n / 4 * 3 + 3);
  for (std::size_t i = 0; i < body; i += 4) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      std::uint8_t m = kTable[at(i + k)];
      if (m == kInvalid) return Error(invalid_symbol(i + k, at(i + k)));
      v = (v << 6) | m;
    }
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
    out.push_back(static_cast<char>(v & 0xFF));
  }

  // The last group: symbols, then only padding.
  std::uint8_t morsels[4] = {0, 0, 0, 0};
  std::size_t count = 0, padding = 0, first_pad = 0;
  unsigned char last_symbol = 0;
  for (std::size_t k = 0; body + k < n; ++k) {
    unsigned char b = at(body + k);
    if (b == kPad) {
      if (k < 2) return Error(invalid_symbol(body + k, b));
      if (padding == 0) first_pad = k;
      ++padding;
      continue;
    }
    if (padding > 0) return Error(invalid_symbol(body + first_pad, kPad));
    last_symbol = b;
    std::uint8_t m = kTable[b];
    if (m == kInvalid) return Error(invalid_symbol(body + k, b));
    morsels[count++] = m;
  }
  if (n > 0 && count < 2) return Error("Invalid input length: " + std::to_string(body + count));
  if ((padding + count) % 4 != 0) return Error(std::string("Invalid padding"));

  std::size_t bytes = count * 6 / 8;
  std::uint32_t v = (std::uint32_t{morsels[0]} << 26) | (std::uint32_t{morsels[1]} << 20) |
                    (std::uint32_t{morsels[2]} << 14) | (std::uint32_t{morsels[3]} << 8);
  std::uint32_t mask = bytes == 0 ? ~0u : (~0u >> (bytes * 8));
  if (v & mask)
    return Error("Invalid last symbol " + std::to_string(last_symbol) + ", offset " +
                 std::to_string(body + count - 1) + ".");
  for (std::size_t k = 0; k < bytes; ++k) out.push_back(static_cast<char>(v >> (24 - 8 * k)));
  return out;
}

}  // namespace velmora_json
